#pragma once

#include "app/SerialPort.h"
#include "link/PortDevice.h"
#include "link/WireTrace.h"

#include <QSerialPort>
#include <QTimer>

#include <memory>

namespace kaven {

// The serial port of the instrument link on a real device (or a
// pseudo-terminal), polled: bytes arrive into the buffer while the event loop
// is pumped. The receive buffer has a fixed bound; bytes that arrive while no
// command awaits them are read and dropped; what the system kept from before
// the port was opened is dropped on opening. While open, the port watches its
// device: once it is gone (an adapter pulled out, the line hung up) the port
// closes itself and reports it, so that nothing spins on a dead descriptor.
// Closed, it keeps looking once a second whether the device it last opened
// is still there: an adapter pulled between two commands is reported as well.
class QtSerialPort final : public SerialPort {
public:
    // Holds several transfer replies (1027 bytes each).
    static constexpr qint64 kReceiveBound = 16 * 1024;

    explicit QtSerialPort(QString programFolder);

    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    void SetPortNumber(int number) override;
    int PortNumber() const override { return number_; }
    bool SetParameters(const QString& parameters) override;
    QString Parameters() const override { return FormatPortParameters(parameters_); }
    bool Write(const QByteArray& bytes) override;
    QByteArray ReadAll() override;
    int BytesWaiting() override;
    QString TakeOpenProblem() override;

    QString DeviceName() const;

    // The wire trace into `path` (rotating at a fixed size); false when the
    // file cannot be written. An empty path ends it.
    bool StartTrace(const QString& path);
    void StopTrace();
    bool Tracing() const { return trace_ != nullptr; }

private:
    void ApplyParameters();
    bool Gone();
    bool DeviceLost();
    void CheckDevice();
    void CheckClosedDevice();
    void OnReadyRead();
    void TraceArrivals();
    void ExchangeChanged(bool on) override;

    QString programFolder_;
    QSerialPort port_;
    QString device_;  // the device the port was opened on
    int number_ = 1;
    PortParameters parameters_;
    QTimer watch_;
    QTimer closedWatch_;
    bool openedDevicePresent_ = false;  // the device last opened, as far as known, is there
    bool checkQueued_ = false;
    QString openProblem_;
    QString toldProblem_;
    std::unique_ptr<WireTrace> trace_;
    qint64 traced_ = 0;  // bytes of the receive buffer already in the trace
};

// What the operator can do about a device that cannot be opened: a Czech text
// naming the device and the mend (for a missing right to it, the group to join
// or a udev rule; on Windows, for a COMn the computer has not, that it is not
// there), or empty when nothing is known.
QString DescribeOpenFailure(int number, const QString& device, QSerialPort::SerialPortError error);

}  // namespace kaven

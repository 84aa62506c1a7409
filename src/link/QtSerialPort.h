#pragma once

#include "app/SerialPort.h"
#include "link/PortDevice.h"

#include <QSerialPort>

namespace kaven {

// The serial port of the instrument link on a real device (or a
// pseudo-terminal), polled: bytes arrive into the buffer while the event loop
// is pumped.
class QtSerialPort final : public SerialPort {
public:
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

    QString DeviceName() const;

private:
    void ApplyParameters();
    bool Gone();

    QString programFolder_;
    QSerialPort port_;
    QString device_;  // the device the port was opened on
    int number_ = 1;
    PortParameters parameters_;
};

}  // namespace kaven

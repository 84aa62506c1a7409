#pragma once

#include <QByteArray>
#include <QString>

namespace kaven {

// The serial port as the instrument link uses it: polled, no events. A failing
// operation reports false or an empty result and never ends the program.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // 1 names COM1 and so on; set while the port is closed.
    virtual void SetPortNumber(int number) = 0;
    virtual int PortNumber() const = 0;
    // Speed, parity letter, data bits and stop bits, e.g. "9600,n,8,1".
    virtual bool SetParameters(const QString& parameters) = 0;
    virtual QString Parameters() const = 0;
    // Sends the bytes at once, unchanged and in order.
    virtual bool Write(const QByteArray& bytes) = 0;
    // Every byte received so far, removed from the receive buffer.
    virtual QByteArray ReadAll() = 0;
    // Received bytes waiting.
    virtual int BytesWaiting() = 0;
};

}  // namespace kaven

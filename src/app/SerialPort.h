#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>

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

    // Why the last Open() failed, in words for the operator, when it is
    // something the operator can mend (no right to the device, a refused
    // device name); empty otherwise. Each reason is told once, until the
    // port opens again.
    virtual QString TakeOpenProblem() { return {}; }

    // Whether a command of the link is under way: its handshake, its frames
    // and the replies it awaits. Outside one, bytes that arrive belong to no
    // command and the port may drop them as they come.
    void SetInExchange(bool on) {
        inExchange_ = on;
        ExchangeChanged(on);
    }
    bool InExchange() const { return inExchange_; }

    // Called when the open port's device has gone away (an adapter pulled
    // out); the port has closed itself by then.
    void SetLostHandler(std::function<void()> handler) { lost_ = std::move(handler); }

protected:
    virtual void ExchangeChanged(bool) {}
    void ReportLost() {
        if (lost_) {
            lost_();
        }
    }

private:
    bool inExchange_ = false;
    std::function<void()> lost_;
};

}  // namespace kaven

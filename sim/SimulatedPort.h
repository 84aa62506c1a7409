#pragma once

#include "InstrumentModel.h"
#include "app/SerialPort.h"

namespace kaven {

class Clock;

namespace sim {

// The serial port wired straight to the simulated instrument, in the same
// process: what the link writes reaches the model at once, and what the model
// sends can be read once the clock has reached its time on the line.
class SimulatedPort final : public SerialPort {
public:
    SimulatedPort(InstrumentModel& model, Clock& clock) : model_(model), clock_(clock) {}

    bool Open() override;
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    void SetPortNumber(int number) override {
        if (!open_) {
            number_ = number;
        }
    }
    int PortNumber() const override { return number_; }
    bool SetParameters(const QString& parameters) override {
        parameters_ = parameters;
        return true;
    }
    QString Parameters() const override { return parameters_; }
    bool Write(const QByteArray& bytes) override;
    QByteArray ReadAll() override;
    int BytesWaiting() override;

    // Every byte written so far, for tests to look at.
    const QByteArray& Written() const { return written_; }
    void ClearWritten() { written_.clear(); }
    int Opens() const { return opens_; }

private:
    bool Gone();

    InstrumentModel& model_;
    Clock& clock_;
    bool open_ = false;
    int number_ = 1;
    int opens_ = 0;
    QString parameters_ = QStringLiteral("9600,n,8,1");
    QByteArray written_;
};

}  // namespace sim
}  // namespace kaven

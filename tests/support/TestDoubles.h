#pragma once

#include "app/Journal.h"
#include "app/SerialPort.h"
#include "app/Sound.h"

#include <QStringList>

namespace kaven {

// The seed of the simulated spectra (a program without an instrument) in
// every test: a test sees the same counts at every run.
inline constexpr unsigned kTestSimulationSeed = 2222;

// Sound that records what it was asked to play.
class RecordingSound final : public Sound {
public:
    explicit RecordingSound(int devices = 0) : devices_(devices) {}
    int DeviceCount() const override { return devices_; }
    void Play(const QString& path, bool wait) override {
        played.append(wait ? path + QStringLiteral(" (wait)") : path);
    }
    QStringList played;

private:
    int devices_;
};

// A journal that keeps its lines in memory, without date and time.
class RecordingJournal final : public Journal {
public:
    void Add(const QString& event) override { lines.append(event); }
    QStringList lines;
};

// A port with nothing behind it: opens, swallows what is written, never answers.
class DeadPort final : public SerialPort {
public:
    bool Open() override {
        open_ = true;
        ++opens;
        return true;
    }
    void Close() override { open_ = false; }
    bool IsOpen() const override { return open_; }
    void SetPortNumber(int number) override { number_ = number; }
    int PortNumber() const override { return number_; }
    bool SetParameters(const QString& parameters) override {
        parameters_ = parameters;
        return true;
    }
    QString Parameters() const override { return parameters_; }
    bool Write(const QByteArray& bytes) override {
        written += bytes;
        return open_;
    }
    QByteArray ReadAll() override { return {}; }
    int BytesWaiting() override { return 0; }

    QByteArray written;
    int opens = 0;

private:
    bool open_ = false;
    int number_ = 1;
    QString parameters_ = QStringLiteral("9600,n,8,1");
};

}  // namespace kaven

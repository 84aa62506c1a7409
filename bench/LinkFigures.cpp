// Figures of the instrument link against kaven-sim on a pseudo-terminal at
// 9600 bit/s: a transfer command over its wire time, the processor share of
// the wait for a 30 s measurement, and the time from a STOP request during
// that wait to the stop frame on the wire.

#include "app/SilentOperator.h"
#include "app/Program.h"
#include "app/QtClock.h"
#include "app/Sound.h"
#include "link/CommandExecutor.h"
#include "link/CommandSet.h"
#include "link/FrameCodec.h"
#include "link/InstrumentLink.h"
#include "link/QtSerialPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Nobody at the instrument; boxes go to standard error.
class QuietOperator final : public kaven::SilentOperator {
public:
    void ShowMessage(kaven::MessageIcon, const QString& title, const QString& text) override {
        std::fprintf(stderr, "%s: %s\n", title.toUtf8().constData(), text.toUtf8().constData());
    }
};

class NoSound final : public kaven::Sound {
public:
    int DeviceCount() const override { return 0; }
    void Play(const QString&, bool) override {}
};

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The port that notes when the stop frame went onto the wire.
class TimedPort final : public kaven::SerialPort {
public:
    explicit TimedPort(const QString& home) : port_(home) {}
    bool Open() override { return port_.Open(); }
    void Close() override { port_.Close(); }
    bool IsOpen() const override { return port_.IsOpen(); }
    void SetPortNumber(int number) override { port_.SetPortNumber(number); }
    int PortNumber() const override { return port_.PortNumber(); }
    bool SetParameters(const QString& parameters) override { return port_.SetParameters(parameters); }
    QString Parameters() const override { return port_.Parameters(); }
    QByteArray ReadAll() override { return port_.ReadAll(); }
    int BytesWaiting() override { return port_.BytesWaiting(); }
    bool Write(const QByteArray& bytes) override {
        const bool ok = port_.Write(bytes);
        if (bytes.contains('H') && stopOnWireNs == 0) {
            stopOnWireNs = Now();
        }
        return ok;
    }
    static long long Now() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    long long stopOnWireNs = 0;

private:
    void ExchangeChanged(bool on) override { port_.SetInExchange(on); }

    kaven::QtSerialPort port_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString sim = args.value(1);
    const int waitSeconds = args.value(2, u"30"_s).toInt();

    QProcess instrument;
    instrument.start(sim, {u"--baud"_s, u"9600"_s});
    if (!instrument.waitForReadyRead(10000)) {
        std::fputs("no simulated instrument\n", stderr);
        return 1;
    }
    qputenv("KAVEN_COM1", instrument.readLine().trimmed());

    QTemporaryDir home;
    QuietOperator op;
    kaven::QtClock clock;
    NoSound sound;
    TimedPort port(home.path());
    kaven::Program program(QDir(home.path()), op, clock, sound, port);
    program.settings.PortNumber = 1;
    QByteArray reply;

    // (a) one transfer: handshake, frame and the 1027-byte reply
    QElapsedTimer timer;
    timer.start();
    kaven::SendCommand(program, kaven::kTransfer, 0, 0, reply);
    const double transferS = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const double wireS = (1 + 1 + 3 + 1027) * 10.0 / 9600.0;
    if (reply.size() != 1027) {
        std::fputs("transfer failed\n", stderr);
        return 1;
    }
    std::printf("transfer_ratio %.3f\n", transferS / wireS);
    std::printf("transfer_s %.3f wire_s %.3f\n", transferS, wireS);

    // (b) the wait for a measurement of `waitSeconds`
    program.MeasureTime = waitSeconds;
    const auto [high, low] = kaven::EncodeWord(waitSeconds);
    kaven::SendCommand(program, kaven::kSetTime, high, low, reply);
    const double cpu0 = CpuSeconds();
    timer.restart();
    kaven::SendCommand(program, kaven::kStart, 0, 0, reply);
    const double wall = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    std::printf("wait_cpu_percent %.2f over %.1f s\n", 100.0 * (CpuSeconds() - cpu0) / wall, wall);

    // (c) STOP requested from outside the loop while it sleeps in a wait
    program.MeasureTime = 60;
    long long requestedNs = 0;
    std::thread operatorHand([&] {
        std::this_thread::sleep_for(std::chrono::seconds(2));
        requestedNs = TimedPort::Now();
        QMetaObject::invokeMethod(&application, [&] { kaven::SendStop(program); },
                                  Qt::QueuedConnection);
    });
    kaven::ClearStop(program);
    port.stopOnWireNs = 0;
    kaven::SendCommand(program, kaven::kStart, 0, 0, reply);
    operatorHand.join();
    std::printf("stop_latency_ms %.2f\n", static_cast<double>(port.stopOnWireNs - requestedNs) / 1e6);
    instrument.kill();
    instrument.waitForFinished();
    return 0;
}

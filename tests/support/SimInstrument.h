#pragma once

// kaven-sim for the length of a test: the test target defines KAVEN_SIM, the
// path of the built simulator.
#ifndef KAVEN_SIM
#error "KAVEN_SIM names the kaven-sim to run"
#endif

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kaven {

// A simulated instrument on a pseudo-terminal, started with `options`.
class SimInstrument {
public:
    explicit SimInstrument(const QStringList& options) {
        process_.start(QStringLiteral(KAVEN_SIM), options);
        if (process_.waitForReadyRead(10000)) {
            device_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
        }
        // A device named by a link is used by that name, which goes away
        // with it: a pseudo-terminal freed by one test may be taken by
        // another at once.
        const qsizetype link = options.indexOf(QStringLiteral("--link"));
        if (link >= 0 && !device_.isEmpty()) {
            device_ = options.value(link + 1);
        }
    }
    ~SimInstrument() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    SimInstrument(const SimInstrument&) = delete;
    SimInstrument& operator=(const SimInstrument&) = delete;

    // The device path, empty when the simulator did not come up.
    const QString& Device() const { return device_; }
    // Whether the simulator has ended within `ms` (a vanishing device).
    bool Gone(int ms) { return process_.waitForFinished(ms); }

private:
    QProcess process_;
    QString device_;
};

}  // namespace kaven

#pragma once

// Whole measuring runs of kaven-cli against kaven-sim on a pseudo-terminal:
// the folder, the series, the run with its status lines, and the results
// file as it was saved.

#include "ChamberRegister.h"
#include "ResultsFileBuilder.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "runs/ResultsFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace Qt::StringLiterals;

namespace kaven {

class FaultRun : public testing::Test {
protected:
    void SetUp() override {
        // Port 1, both detectors at 650 V, everything else 0.
        Settings settings;
        settings.PortNumber = 1;
        settings.Hv[1] = 650;
        settings.Hv[2] = 650;
        ASSERT_FALSE(WriteFileAtomically(Home(u"kaven.cfg"_s), EncodeSettings(settings, {})));
        QDir(home.path()).mkpath(u"DATA"_s);
        WriteChamberRegister(home.path());
    }
    QString Home(const QString& name) const { return QDir(home.path()).filePath(name); }

    // A series with one water sample on track 1 (and on track 2 too).
    void WriteSeries(const QString& timeRepeats, bool bothTracks = false) {
        ResultsFileBuilder file(3);
        for (int t = 1; t <= (bothTracks ? 2 : 1); ++t) {
            file.Row(t, 1,
                     {{Code, u"VZO"_s},
                      {Chamber, u"K1        "_s},
                      {TimeRepeats, timeRepeats},
                      {Volume, u"0.5"_s},
                      {BackgroundCounts, u"10/600"_s},
                      {Efficiency, u"0.25"_s},
                      {SamplingTime, u"01.12.2026 08:00"_s},
                      {CirculationStart, u"01.12.2026 09:00"_s},
                      {CirculationMinutes, u"20"_s},
                      {ParamC, u"1.00000 / 0.00"_s},
                      {ParamD, u"0.99000 / 1.33"_s}});
        }
        ASSERT_TRUE(file.Write(Home(u"DATA/serie.RAD"_s)));
    }
    QString Saved(int column, int track = 1) const {
        const auto content = DecodeResultsFile(ReadWholeFile(Home(u"DATA/serie.RAD"_s)).bytes);
        return content.rows[track].isEmpty() ? QString() : content.rows[track][0].value(column - 1);
    }

    struct Result {
        int exitCode = -1;
        QString out;
        QString err;
    };

    // Runs the measurement; `onLine` sees every status line and may press
    // STOP. Every version of the results file seen on disk while it runs
    // (looked at every 100 ms at least) is kept in `versions`.
    Result Measure(const QStringList& simOptions,
                   const std::function<void(QProcess&, const QString&)>& onLine = {},
                   int boundMs = 60000, const QString& rows = u"1,0"_s) {
        versions.clear();
        const auto look = [this] {
            const QByteArray bytes = ReadWholeFile(Home(u"DATA/serie.RAD"_s)).bytes;
            if (!bytes.isEmpty() && (versions.isEmpty() || versions.last() != bytes)) {
                versions.append(bytes);
            }
        };
        QProcess sim;
        sim.start(QStringLiteral(KAVEN_SIM), simOptions);
        if (!sim.waitForReadyRead(10000)) {
            ADD_FAILURE() << "no simulated instrument";
            return {};
        }
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString device = QString::fromLocal8Bit(sim.readLine()).trimmed();
        // a device named by a link goes away with it (see kaven-sim --link)
        const qsizetype link = simOptions.indexOf(u"--link"_s);
        env.insert(u"KAVEN_COM1"_s, link >= 0 ? simOptions.value(link + 1) : device);
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(KAVEN_CLI), {u"--home"_s, home.path(), u"measure"_s,
                                              Home(u"DATA/serie.RAD"_s), u"--rows"_s, rows});
        Result result;
        QElapsedTimer bound;
        bound.start();
        while (cli.state() != QProcess::NotRunning && bound.elapsed() < boundMs) {
            cli.waitForReadyRead(100);
            look();
            while (cli.canReadLine()) {
                const QString line = QString::fromUtf8(cli.readLine()).trimmed();
                result.out += line + u'\n';
                if (onLine) {
                    onLine(cli, line);
                }
            }
        }
        if (cli.state() != QProcess::NotRunning) {
            cli.kill();
            ADD_FAILURE() << "the run did not end within " << boundMs << " ms";
        }
        cli.waitForFinished(5000);
        look();
        result.out += QString::fromUtf8(cli.readAllStandardOutput());
        result.err = QString::fromUtf8(cli.readAllStandardError());
        result.exitCode = cli.exitCode();
        sim.kill();
        sim.waitForFinished(5000);
        return result;
    }

    static void PressStop(QProcess& cli) { ::kill(static_cast<pid_t>(cli.processId()), SIGUSR1); }

    // The journal's lines, without their date and time.
    QStringList JournalLines() const {
        QStringList lines;
        for (const QString& line :
             QString::fromUtf8(ReadWholeFile(Home(u"kaven.log"_s)).bytes).split(u'\n')) {
            if (line.size() > 21) {
                lines.append(line.mid(21));  // after "yyyy-mm-dd hh:nn:ss  "
            }
        }
        return lines;
    }

    QTemporaryDir home;
    QList<QByteArray> versions;
};

}  // namespace kaven

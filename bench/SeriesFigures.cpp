// A whole series measured by kaven-cli against kaven-sim on a pseudo-terminal
// at 9600 bit/s, as an operator runs it: a fresh demo program folder, today's
// series of two rows per track, one START for each pair of rows. Prints the
// wall time against what the instrument and the program's own waits take
// (the counting, the settling waits and the bytes on the wire), the
// processor share of kaven-cli over the series and its peak memory.
//
// kaven-series-figures KAVEN-CLI KAVEN-SIM SECONDS REPEATS

#include "DemoFolder.h"
#include "base/FileIo.h"
#include "base/TextNumbers.h"
#include "runs/ResultsFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr double kByteSeconds = 10.0 / 9600.0;
constexpr int kDataBlockBytes = 1027;
constexpr int kStarts = 2;

double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ChildPeakKb() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// What one START must take at the least: both voltages and their 2 s, for
// each repeat the time command and its 0.5 s, the counting, the data the
// instrument sends when it has finished, 1 s, the transfer; then the time
// command of track 2 and its 0.5 s. Each command is a handshake and a
// three-byte frame with a one-byte answer.
double LeastSecondsPerStart(int seconds, int repeats) {
    const double command = (1 + 1 + 3 + 1) * kByteSeconds;
    const double perRepeat =
        3 * command + 0.5 + seconds + kDataBlockBytes * kByteSeconds + 1.0 + kDataBlockBytes * kByteSeconds;
    return 2 * command + 2.0 + repeats * perRepeat + command + 0.5;
}

bool Run(const QString& program, const QStringList& arguments, QByteArray* out = nullptr) {
    // Its standard error (the progress of every START) is shown only when it failed.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n%s", qPrintable(program),
                     process.readAllStandardError().constData());
        return false;
    }
    if (out != nullptr) {
        *out = process.readAllStandardOutput();
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        std::fputs("usage: kaven-series-figures KAVEN-CLI KAVEN-SIM SECONDS REPEATS\n", stderr);
        return 2;
    }
    const QString cli = args[1];
    const int seconds = args[3].toInt();
    const int repeats = args[4].toInt();

    // Made here rather than by a child, so that the children's peak memory is kaven-cli's.
    QTemporaryDir base;
    const QString home = base.filePath(u"lab"_s);
    QDateTime now = QDateTime::currentDateTime();
    now.setTime(QTime(now.time().hour(), now.time().minute()));
    const kaven::DemoFolderResult lab =
        kaven::BuildDemoFolder(home, now, args[3] + u'/' + args[4]);
    if (!lab.content) {
        std::fprintf(stderr, "demo folder: %s\n", qPrintable(lab.error));
        return 1;
    }
    QProcess instrument;
    instrument.start(args[2], {u"--baud"_s, u"9600"_s, u"--rates"_s, u"2.5,1.8"_s});
    if (!instrument.waitForReadyRead(10000)) {
        std::fputs("no simulated instrument\n", stderr);
        return 1;
    }
    qputenv("KAVEN_COM1", instrument.readLine().trimmed());

    const QString series = QDir(home).filePath(u"DATA/DEMO.RAD"_s);
    const double cpu0 = ChildCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    for (int row = 1; row <= kStarts; ++row) {
        const QString rows = QString::number(row) + u',' + QString::number(row);
        if (!Run(cli, {u"--home"_s, home, u"measure"_s, series, u"--rows"_s, rows})) {
            return 1;
        }
    }
    const double wallS = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double cpuS = ChildCpuSeconds() - cpu0;
    const long peakKb = ChildPeakKb();
    instrument.kill();
    instrument.waitForFinished();

    // A figure of a series that went wrong would be no figure at all.
    const kaven::ResultsFileContent saved =
        kaven::DecodeResultsFile(kaven::ReadWholeFile(series).bytes);
    for (int t = 1; t <= 2; ++t) {
        for (int row = 0; row < kStarts; ++row) {
            if (!(kaven::ParseDecimal(saved.rows[t].value(row).value(kaven::Activity - 1)) > 0.0f)) {
                std::fprintf(stderr, "row %d of track %d was not evaluated\n", row + 1, t);
                return 1;
            }
        }
    }
    const double least = kStarts * LeastSecondsPerStart(seconds, repeats);
    std::printf("series_wall_s %.1f\n", wallS);
    std::printf("series_least_s %.1f\n", least);
    std::printf("series_ratio %.3f\n", wallS / least);
    std::printf("series_cpu_percent %.2f\n", 100.0 * cpuS / wallS);
    std::printf("series_peak_rss_kb %ld\n", peakKb);
    return 0;
}

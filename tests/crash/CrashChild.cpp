// kaven-crash-child KIND DIR: saves one kind of file in the program folder DIR
// over and over, version after version, through the program's own saving
// code, until it is killed. After each save it writes "saved N" to standard
// output, unbuffered, so whoever kills it knows which saves were complete.
// KIND "run" measures the series of DIR/DATA/serie.RAD instead (no
// instrument, a clock that does not really wait) and writes "measured ROW
// REPEAT" each time a repeat's counts reach the table, before its saving.

#include "CrashVersions.h"
#include "FakeClock.h"
#include "TestDoubles.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "app/SilentOperator.h"
#include "base/FileIo.h"
#include "base/TextNumbers.h"
#include "chambers/ChamberFile.h"
#include "chambers/HistoryFile.h"
#include "runs/ResultsFile.h"
#include "runs/RunDriver.h"
#include "spectra/SpectrumFile.h"

#include <QDir>

#include <cstdio>
#include <cstring>
#include <functional>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kaven::crash {
namespace {

void Say(const QByteArray& line) {
    const QByteArray text = line + '\n';
    qsizetype at = 0;
    while (at < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.constData() + at,
                                  static_cast<std::size_t>(text.size() - at));
        if (n <= 0) {
            return;
        }
        at += n;
    }
}

// Saves version 1, 2, 3 ... for ever.
int SaveForEver(const std::function<bool(int)>& save) {
    Say("start");
    for (int n = 1;; ++n) {
        if (!save(n)) {
            std::fprintf(stderr, "save %d failed\n", n);
            return 3;
        }
        Say("saved " + QByteArray::number(n));
    }
}

int MeasureSeries(Program& p) {
    LoadChamberList(p, false);
    p.ResultsFilePath = p.HomeFile(u"DATA/serie.RAD"_s);
    if (!LoadResultsFile(p, p.ResultsFilePath)) {
        return 3;
    }
    p.Tables[1].SetChangeListener([&p](TableChange change, int row, int column) {
        if (change != TableChange::Cell || column != SampleCounts) {
            return;
        }
        const QString pair = p.Tables[1].Cell(row, SampleCounts);
        const auto seconds = LeadingNumber(pair.mid(pair.indexOf(u'/') + 1));
        const auto repeat = static_cast<int>(seconds) / kRepeatSeconds;
        Say("measured " + QByteArray::number(row) + ' ' + QByteArray::number(repeat));
    });
    RunWindows windows;
    windows.chooseRows = [](int row1, int, int) { return std::pair{row1, 0}; };
    Say("start");
    for (int row = 1; row <= kSeriesRows; ++row) {
        START_MERENI(p, windows);
    }
    Say("done");
    return 0;
}

int Run(const QString& kind, Program& p) {
    if (kind == u"settings") {
        return SaveForEver([&](int n) {
            p.settings = SettingsVersion(n);
            SaveSettings(p);
            return p.StatusText() == u"Nastavení uloženo do KAVEN.CFG";
        });
    }
    if (kind == u"placement") {
        // As the main window saves its placement when the program ends.
        return SaveForEver([&](int n) {
            return !WriteFileAtomically(p.HomeFile(QString::fromLatin1(kPlacementFileName)),
                                        PlacementVersion(n));
        });
    }
    if (kind == u"results") {
        return SaveForEver([&](int n) {
            p.Tables = TablesVersion(n);
            return SaveResultsFile(p, p.HomeFile(u"serie.RAD"_s));
        });
    }
    if (kind == u"chambers") {
        return SaveForEver([&](int n) {
            p.Chambers = ChambersVersion(n);
            return !SaveChamberList(p);
        });
    }
    if (kind == u"history") {
        return SaveForEver([&](int n) {
            return !AppendEfficiencyHistory(p.Home, kHistoryChamber, HistoryDate(n),
                                            HistoryValue(n)) &&
                   !AppendBackgroundHistory(p.Home, kHistoryChamber, HistoryDate(n),
                                            HistoryValue(n), HistoryTime(n));
        });
    }
    if (kind == u"spectrum") {
        return SaveForEver([&](int n) {
            p.Spectrum = SpectrumVersion(n);
            return SpectrumFileIo(p, 0, p.HomeFile(u"DATA/spektrum.sp1"_s));
        });
    }
    if (kind == u"run") {
        return MeasureSeries(p);
    }
    return 2;
}

}  // namespace
}  // namespace kaven::crash

int main(int argc, char** argv) {
    using namespace kaven;
    if (argc != 3) {
        std::fprintf(stderr, "usage: kaven-crash-child KIND DIR\n");
        return 2;
    }
    SilentOperator op;
    FakeClock clock;
    RecordingSound sound;
    DeadPort port;
    Program program(QDir(QString::fromLocal8Bit(argv[2])), op, clock, sound, port);
    program.settings.PortNumber = 0;
    program.SimulationRandom.seed(kTestSimulationSeed);
    // The detectors at a working point: a series at 0 V would ask first.
    program.settings.Hv[1] = 650;
    program.settings.Hv[2] = 650;
    return crash::Run(QString::fromLocal8Bit(argv[1]), program);
}

// Times of the results file and the evaluation for two full tables of 20
// rows: evaluating every row as "Analýza" does, loading and saving the file.
// Prints "evaluate_ms", "load_ms" and "save_ms", each the median of many
// rounds in this one run.

#include "app/Clock.h"
#include "app/SilentOperator.h"
#include "app/Program.h"
#include "app/SerialPort.h"
#include "app/Sound.h"
#include "evaluation/CorrectionFactors.h"
#include "evaluation/TableEvaluation.h"
#include "runs/ResultsFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The moment never changes and Pump returns at once, so neither the date of the run nor a wait on
// this clock enters the measured times.
class StillClock final : public kaven::Clock {
public:
    QDateTime Now() const override { return QDateTime(QDate(2026, 3, 14), QTime(9, 30)); }
    qint64 MonotonicMs() const override { return 0; }
    void Pump(int) override {}
};

class NoSound final : public kaven::Sound {
public:
    int DeviceCount() const override { return 0; }
    void Play(const QString&, bool) override {}
};

// A port that never opens and refuses every write. Only SetParameters reports success, and reads
// come back empty.
class NoPort final : public kaven::SerialPort {
public:
    bool Open() override { return false; }
    void Close() override {}
    bool IsOpen() const override { return false; }
    void SetPortNumber(int) override {}
    int PortNumber() const override { return 0; }
    bool SetParameters(const QString&) override { return true; }
    QString Parameters() const override { return {}; }
    bool Write(const QByteArray&) override { return false; }
    QByteArray ReadAll() override { return {}; }
    int BytesWaiting() override { return 0; }
};

// Two tables of 20 rows: samples, with a calibration and a background row
// among them, every result column in use.
void FillTables(kaven::Program& program) {
    using namespace kaven;
    program.settings.RowCount = 20;
    program.settings.KAlpha = 1.645f;
    program.settings.KBeta = 1.645f;
    program.settings.RelativeUncertainty = 0.1f;
    // The 20 passed here, RowCount above and the upper bound of the row loop are the same number
    // and have to change together.
    ResetTables(program, 20);
    for (int track = 1; track <= 2; ++track) {
        RunTable& table = program.Tables[track];
        for (int row = 1; row <= 20; ++row) {
            // Rows 5 and 15 become "UCI", rows 9 and 19 "POZ", and the other sixteen of each track
            // "VZO".
            const QString kind = row % 10 == 5 ? u"UCI"_s : row % 10 == 9 ? u"POZ"_s : u"VZO"_s;
            table.SetCell(row, Code, kind);
            table.MarkRowKind(row, kind);
            table.SetCell(row, SampleNo, u"Vzorek %1"_s.arg(row));
            // The name is padded with blanks and cut at ten characters, so row 5 gets "K1"
            // followed by blanks. Four names, K0 to K3, repeat over the rows.
            table.SetCell(row, Chamber, u"K%1        "_s.arg(row % 4).left(10));
            table.SetCell(row, Description, u"Studna u obecního úřadu"_s);
            table.SetCell(row, TimeRepeats, u"1800/3"_s);
            table.SetCell(row, Volume, u"0,5"_s);
            table.SetCell(row, SamplingTime, u"01.03.2024 08:00"_s);
            table.SetCell(row, CirculationStart, u"03.03.2024 09:15"_s);
            table.SetCell(row, CirculationMinutes, u"30"_s);
            table.SetCell(row, BackgroundCounts, u"%1/3600"_s.arg(100 + row));
            table.SetCell(row, Efficiency, u"0,0421"_s);
            // Counts over seconds, different in each row: row 1 gets "5097/5400" and row 20
            // "6940/5400".
            table.SetCell(row, SampleCounts, u"%1/5400"_s.arg(5000 + 97 * row));
            table.SetCell(row, StartTime, u"03.03.2024 11:00"_s);
            if (kind == u"UCI"_s) {
                table.SetCell(row, Activity, u"25"_s);
            }
            // FactorText takes the factor and the parameter it was computed from, so both calls on
            // a line must be given the same number.
            table.SetCell(row, ParamA, FactorText(FactorA(10), 10));
            table.SetCell(row, ParamB, FactorText(FactorB(1.25), 1.25));
            table.SetCell(row, ParamC, FactorText(FactorC(1.5), 1.5));
            table.SetCell(row, ParamD, FactorText(FactorD(49.75), 49.75));
            // The column index is part of the value, so neighbouring repeats of a row differ by
            // one count.
            for (int n = N1; n <= N3; ++n) {
                table.SetCell(row, n, u"%1"_s.arg(1700 + row + n));
            }
        }
    }
}

// The timer starts afresh in each round, and storing the time falls outside the measured span.
// `rounds` must be at least 1, since an empty list has no middle element.
double MedianMs(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With an even number of rounds this is the upper of the two middle values: index 100 of 200.
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTemporaryDir home;
    kaven::SilentOperator op;
    StillClock clock;
    NoSound sound;
    NoPort port;
    // The operator, clock, sound and port are declared before the program that is given them, so
    // they are destroyed after it.
    kaven::Program program(QDir(home.path()), op, clock, sound, port);
    FillTables(program);

    const QString path = home.filePath(u"vysledky.rad"_s);
    const double evaluate = MedianMs(200, [&] { kaven::EvaluateTables(program); });
    // Saving has to come before loading, because the load rounds read the file that these rounds
    // leave at `path`. The printed order is a different one.
    const double save = MedianMs(100, [&] { kaven::SaveResultsFile(program, path); });
    const double load = MedianMs(200, [&] { kaven::LoadResultsFile(program, path); });
    std::printf("evaluate_ms %.3f\nload_ms %.3f\nsave_ms %.3f\n", evaluate, load, save);
    return 0;
}

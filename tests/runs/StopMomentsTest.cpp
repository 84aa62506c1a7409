// STOP pressed at each moment of a two-track START (the voltages, each
// repeat's counting time, counting and transfer, the track-2 phase after the
// last repeat), each followed by a second START at voltages of its own: every
// version of the results file saved holds honest counts, the rows are
// evaluated with exactly their completed repeats, and the second START sends
// its own voltages and measures.

#include "../evaluation/QStringPrinter.h"
#include "LinkBench.h"
#include "app/Journal.h"
#include "app/RunTable.h"
#include "base/FileIo.h"
#include "link/InstrumentLink.h"
#include "runs/ResultsFile.h"
#include "runs/RunDriver.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

const QString kEarlierCounts = u"2997/180"_s;
const QString kEarlierRepeat = u"999"_s;
const QString kEarlierActivity = u"7.0000E+00"_s;
const QString kEarlierStart = u"01.03.2026 10:00"_s;
const QString kEarlierB = u"0.99000 / 1.00"_s;

// The journal of the run; at each line it looks at the results file, and
// keeps every version it has not seen yet: each save is noted as it is done.
class SavedVersions final : public Journal {
public:
    void Add(const QString& event) override {
        lines.append(event);
        const QByteArray bytes = ReadWholeFile(path).bytes;
        if (!bytes.isEmpty() && (versions.isEmpty() || versions.last() != bytes)) {
            versions.append(bytes);
        }
    }
    QString path;
    QStringList lines;
    QList<QByteArray> versions;
};

void SampleRow(RunTable& t, int row, const QString& timeRepeats, bool measuredBefore) {
    t.SetCell(row, Code, u"VZO"_s);
    t.MarkRowKind(row, u"VZO");
    t.SetCell(row, Chamber, u"K12       "_s);
    t.SetCell(row, TimeRepeats, timeRepeats);
    t.SetCell(row, Volume, u"0.5"_s);
    t.SetCell(row, BackgroundCounts, u"120/3600"_s);
    t.SetCell(row, Efficiency, u"0.25"_s);
    t.SetCell(row, SamplingTime, u"01.03.2026 08:00"_s);
    t.SetCell(row, CirculationStart, u"01.03.2026 09:00"_s);
    t.SetCell(row, CirculationMinutes, u"30"_s);
    t.SetCell(row, ParamC, u"1.00378 / 1.00"_s);
    t.SetCell(row, ParamD, u"0.96659 / 4.50"_s);
    if (measuredBefore) {
        t.SetCell(row, SampleCounts, kEarlierCounts);
        t.SetCell(row, StartTime, kEarlierStart);
        t.SetCell(row, ParamB, kEarlierB);
        t.SetCell(row, Activity, kEarlierActivity);
        for (int k = 0; k < 3; ++k) {
            t.SetCell(row, N1 + k, kEarlierRepeat);
        }
    }
}

QString CellOf(const QByteArray& version, int track, int row, int column) {
    return DecodeResultsFile(version).rows[track].value(row - 1).value(column - 1);
}

struct Moment {
    const char* name;
    // True from the moment on; STOP is pressed the first time it holds.
    std::function<bool(LinkBench&)> due;
    int completed;  // repeats that delivered their counts before the STOP
};

void PrintTo(const Moment& m, std::ostream* os) {
    *os << m.name;
}

int TimeFrames(const LinkBench& b) {
    return static_cast<int>(b.port.Written().count(QByteArray("T\0\x3c", 3)));
}

class StopMoment : public testing::TestWithParam<Moment> {};

TEST_P(StopMoment, EverySavedVersionIsHonestAndTheNextStartMeasuresAtItsOwnVoltages) {
    const Moment moment = GetParam();
    LinkBench b({}, 9600);  // transfers take a second on the line: STOP can reach them
    QLocale::setDefault(QLocale::c());
    QDir(b.folder.path()).mkpath(u"DATA"_s);
    SavedVersions journal;
    b.program.SetJournal(journal);
    b.program.ResultsFilePath = QDir(b.folder.path()).filePath(u"DATA/stop.RAD"_s);
    journal.path = b.program.ResultsFilePath;
    b.program.settings.Hv = {640, 650};
    for (int t = 1; t <= 2; ++t) {
        SampleRow(b.program.Tables[t], 1, u"60/2"_s, true);
        SampleRow(b.program.Tables[t], 2, u"60/2"_s, false);
    }
    bool pressed = false;
    b.clock.onPump = [&] {
        if (!pressed && moment.due(b)) {
            pressed = true;
            SendStop(b.program);
        }
    };
    RunWindows windows;
    windows.chooseRows = [](int, int, int) { return std::pair{1, 1}; };
    const StartOutcome first = START_MERENI(b.program, windows);
    b.clock.onPump = nullptr;
    ASSERT_TRUE(pressed);
    EXPECT_EQ(first.end, StartOutcome::End::Stopped);
    EXPECT_EQ(journal.lines.filter(u"START ukončen"_s),
              QStringList{u"START ukončen: zastaven (STOP)"_s});

    ASSERT_FALSE(journal.versions.isEmpty());
    for (qsizetype v = 0; v < journal.versions.size(); ++v) {
        for (int t = 1; t <= 2; ++t) {
            SCOPED_TRACE(testing::Message() << "version " << v << ", track " << t);
            const QByteArray& saved = journal.versions[v];
            const QString counts = CellOf(saved, t, 1, SampleCounts);
            if (counts == kEarlierCounts) {
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(CellOf(saved, t, 1, N1 + k), kEarlierRepeat) << k;
                }
                EXPECT_EQ(CellOf(saved, t, 1, StartTime), kEarlierStart);
                EXPECT_EQ(CellOf(saved, t, 1, ParamB), kEarlierB);
                EXPECT_EQ(CellOf(saved, t, 1, Activity), kEarlierActivity);
                continue;
            }
            // the counts of the completed repeats over their time, never more
            long long sum = 0;
            int repeats = 0;
            for (int k = 0; k < 3 && !CellOf(saved, t, 1, N1 + k).isEmpty(); ++k) {
                EXPECT_NE(CellOf(saved, t, 1, N1 + k), kEarlierRepeat);
                sum += CellOf(saved, t, 1, N1 + k).toLongLong();
                ++repeats;
            }
            EXPECT_GE(repeats, 1);
            EXPECT_LE(repeats, moment.completed);
            EXPECT_EQ(counts, QString::number(sum) + u'/' + QString::number(60 * repeats));
            EXPECT_NE(CellOf(saved, t, 1, StartTime), kEarlierStart);
        }
    }
    const QByteArray last = journal.versions.last();
    for (int t = 1; t <= 2; ++t) {
        SCOPED_TRACE(t);
        const QString counts = CellOf(last, t, 1, SampleCounts);
        if (moment.completed == 0) {
            EXPECT_EQ(counts, kEarlierCounts);
            EXPECT_EQ(CellOf(last, t, 1, Activity), kEarlierActivity);
        } else {
            EXPECT_TRUE(counts.endsWith(u'/' + QString::number(60 * moment.completed)))
                << counts.toStdString();
            EXPECT_EQ(CellOf(last, t, 1, N1 + moment.completed).isEmpty(), moment.completed < 3);
            EXPECT_NE(CellOf(last, t, 1, Activity), kEarlierActivity);  // evaluated
        }
    }

    // The second START, a few seconds later (the operator has read the
    // notice): its own voltages, its rows measured whole.
    b.clock.Advance(3000);
    journal.lines.clear();
    b.program.settings.Hv = {700, 710};
    windows.chooseRows = [](int, int, int) { return std::pair{2, 2}; };
    const StartOutcome second = START_MERENI(b.program, windows);
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(second.end, StartOutcome::End::Completed);
    EXPECT_EQ(b.model.Hv(1), 700);
    EXPECT_EQ(b.model.Hv(2), 710);
    EXPECT_EQ(journal.lines.filter(u"START ukončen"_s), QStringList{u"START ukončen: dokončen"_s});
    for (int t = 1; t <= 2; ++t) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(b.program.Tables[t].Cell(2, SampleCounts).endsWith(u"/120"_s))
            << b.program.Tables[t].Cell(2, SampleCounts).toStdString();
        EXPECT_FALSE(b.program.Tables[t].Cell(2, N2).isEmpty());
        EXPECT_FALSE(b.program.Tables[t].Cell(2, Activity).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    TwoTracks, StopMoment,
    testing::Values(
        Moment{"FirstVoltagesHandshake", [](LinkBench& b) { return b.port.Written() == "U"; }, 0},
        Moment{"SecondVoltageReply",
               [](LinkBench& b) { return b.model.Hv(2) == 650 && TimeFrames(b) == 0; }, 0},
        // the settling wait after both voltages were answered
        Moment{"VoltagesSettling",
               [](LinkBench& b) { return b.program.StatusText() == u"Napětí na TRASE č.2 nastaveno."_s; }, 0},
        // the wait between the instrument's end of measurement and the transfer
        Moment{"WaitAfterTheStart",
               [](LinkBench& b) {
                   return b.model.Starts() == 1 && b.program.StatusText() == u"Měření bylo ukončeno."_s;
               },
               0},
        Moment{"CountingTimeOfRepeat1",
               [](LinkBench& b) { return TimeFrames(b) == 1 && b.model.Starts() == 0; }, 0},
        Moment{"CountingRepeat1",
               [](LinkBench& b) {
                   return b.model.Starts() == 1 &&
                          b.program.Instrument == InstrumentState::Measuring;
               },
               0},
        Moment{"TransferOfRepeat1", [](LinkBench& b) { return b.model.Transfers() == 1; }, 0},
        Moment{"CountingTimeOfRepeat2",
               [](LinkBench& b) { return TimeFrames(b) == 2 && b.model.Starts() == 1; }, 1},
        Moment{"CountingRepeat2",
               [](LinkBench& b) {
                   return b.model.Starts() == 2 &&
                          b.program.Instrument == InstrumentState::Measuring;
               },
               1},
        Moment{"TransferOfRepeat2", [](LinkBench& b) { return b.model.Transfers() == 2; }, 1},
        // track 1's last repeat done: the track-2 phase sends its counting time
        Moment{"TrackTwoPhaseCountingTime", [](LinkBench& b) { return TimeFrames(b) == 3; }, 2}),
    [](const testing::TestParamInfo<Moment>& param) { return std::string(param.param.name); });

// A spectrum row of track 2 counted beside a two-repeat row of track 1
// keeps the count of each repeat: its own phase measures nothing more.
TEST(SpectrumBesideARepeatedRow, KeepsTheCountOfEachRepeat) {
    LinkBench b;
    QLocale::setDefault(QLocale::c());
    QDir(b.folder.path()).mkpath(u"DATA"_s);
    SavedVersions journal;
    b.program.SetJournal(journal);
    b.program.ResultsFilePath = QDir(b.folder.path()).filePath(u"DATA/spe.RAD"_s);
    journal.path = b.program.ResultsFilePath;
    SampleRow(b.program.Tables[1], 1, u"60/2"_s, false);
    b.program.Tables[2].SetCell(1, Code, u"SPE"_s);
    b.program.Tables[2].SetCell(1, TimeRepeats, u"60/1"_s);
    RunWindows windows;
    windows.chooseRows = [](int, int, int) { return std::pair{1, 1}; };
    int spectra = 0;
    windows.finishSpectrumRow = [&](int) { ++spectra; };
    EXPECT_EQ(START_MERENI(b.program, windows).end, StartOutcome::End::Completed);
    QLocale::setDefault(QLocale::system());
    EXPECT_EQ(spectra, 1);
    EXPECT_FALSE(b.program.Tables[2].Cell(1, N1).isEmpty());
    EXPECT_FALSE(b.program.Tables[2].Cell(1, N2).isEmpty());
    ASSERT_FALSE(journal.versions.isEmpty());
    EXPECT_EQ(CellOf(journal.versions.last(), 2, 1, N2), b.program.Tables[2].Cell(1, N2));
}

}  // namespace
}  // namespace kaven

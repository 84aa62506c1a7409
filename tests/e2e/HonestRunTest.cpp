// A START against an instrument that fails at a set moment (pulled out, mute
// after its start, late in every reply) on a real pseudo-terminal: a repeat
// counts only when its counts arrived, the START ends as a failure, and every
// file says exactly what was measured.

#include "../evaluation/QStringPrinter.h"
#include "FaultRunFixture.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// What the rows held before the START: a measurement of an earlier one.
const QString kEarlierCounts = u"2997/180"_s;
const QString kEarlierRepeat = u"999"_s;
const QString kEarlierActivity = u"7.0000E+00"_s;
const QString kEarlierStart = u"01.12.2026 10:00"_s;
const QString kEarlierB = u"0.99000 / 1.00"_s;

class HonestRun : public FaultRun {
protected:
    // Track 1: a water sample; track 2: a background of chamber K1 (or
    // nothing); both measured before, `timeRepeats` each.
    void WriteMeasuredSeries(const QString& timeRepeats, bool track2 = true) {
        ResultsFileBuilder file(3);
        file.Row(1, 1,
                 {{Code, u"VZO"_s},
                  {Chamber, u"K1        "_s},
                  {TimeRepeats, timeRepeats},
                  {Volume, u"0.5"_s},
                  {BackgroundCounts, u"10/600"_s},
                  {SampleCounts, kEarlierCounts},
                  {Efficiency, u"0.25"_s},
                  {SamplingTime, u"01.12.2026 08:00"_s},
                  {CirculationStart, u"01.12.2026 09:00"_s},
                  {CirculationMinutes, u"20"_s},
                  {StartTime, kEarlierStart},
                  {ParamB, kEarlierB},
                  {ParamC, u"1.00000 / 0.00"_s},
                  {ParamD, u"0.99000 / 1.33"_s},
                  {Activity, kEarlierActivity},
                  {N1, kEarlierRepeat},
                  {N2, kEarlierRepeat},
                  {N3, kEarlierRepeat}});
        if (track2) {
            file.Row(2, 1,
                     {{Code, u"POZ"_s},
                      {Chamber, u"K1        "_s},
                      {TimeRepeats, timeRepeats},
                      {BackgroundCounts, kEarlierCounts},
                      {StartTime, kEarlierStart},
                      {N1, kEarlierRepeat},
                      {N2, kEarlierRepeat},
                      {N3, kEarlierRepeat}});
        }
        ASSERT_TRUE(file.Write(Home(u"DATA/serie.RAD"_s)));
        register_ = ReadWholeFile(Home(u"komory.cfg"_s)).bytes;
    }

    static QString Cell(const QByteArray& version, int track, int column) {
        return DecodeResultsFile(version).rows[track].value(0).value(column - 1);
    }
    static int CountsColumn(int track) { return track == 1 ? SampleCounts : BackgroundCounts; }

    // In every version saved the row holds either what it held before or
    // the counts of its completed repeats over their time, never anything else.
    void ExpectEveryVersionHonest(int track, int seconds) const {
        ASSERT_FALSE(versions.isEmpty());
        for (qsizetype v = 0; v < versions.size(); ++v) {
            SCOPED_TRACE(testing::Message() << "version " << v << ", track " << track);
            const QString counts = Cell(versions[v], track, CountsColumn(track));
            if (counts == kEarlierCounts) {
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(Cell(versions[v], track, N1 + k), kEarlierRepeat) << k;
                }
                EXPECT_EQ(Cell(versions[v], track, StartTime), kEarlierStart);
                continue;
            }
            long long sum = 0;
            int repeats = 0;
            for (int k = 0; k < 3; ++k) {
                const QString n = Cell(versions[v], track, N1 + k);
                if (n.isEmpty()) {
                    break;
                }
                EXPECT_NE(n, kEarlierRepeat) << k;
                sum += n.toLongLong();
                ++repeats;
            }
            EXPECT_GE(repeats, 1);
            EXPECT_EQ(counts, QString::number(sum) + u'/' + QString::number(repeats * seconds));
            EXPECT_NE(Cell(versions[v], track, StartTime), kEarlierStart);
        }
    }

    // The row as the START left it: untouched when no repeat delivered, else
    // its `completed` repeats evaluated.
    void ExpectRow(int track, int completed, int seconds) const {
        SCOPED_TRACE(testing::Message() << "track " << track);
        const QByteArray last = ReadWholeFile(Home(u"DATA/serie.RAD"_s)).bytes;
        if (completed == 0) {
            EXPECT_EQ(Cell(last, track, CountsColumn(track)), kEarlierCounts);
            EXPECT_EQ(Cell(last, track, StartTime), kEarlierStart);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(Cell(last, track, N1 + k), kEarlierRepeat) << k;
            }
            if (track == 1) {
                EXPECT_EQ(Cell(last, track, ParamB), kEarlierB);
                EXPECT_EQ(Cell(last, track, Activity), kEarlierActivity);
            }
            return;
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(Cell(last, track, N1 + k).isEmpty(), k >= completed) << k;
        }
        EXPECT_TRUE(Cell(last, track, CountsColumn(track))
                        .endsWith(u'/' + QString::number(completed * seconds)));
        if (track == 1) {
            EXPECT_NE(Cell(last, track, Activity), kEarlierActivity);
            EXPECT_NE(Cell(last, track, ParamB), kEarlierB);
        }
    }

    // A START that failed: exit 3, the box, "chyba" and the reason in the
    // journal and on the status line, the register untouched.
    void ExpectFailed(const Result& run, const QString& reason, int completed, int repeats) const {
        EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
        EXPECT_FALSE(run.out.contains(u"START ukončen v"_s)) << run.out.toStdString();
        const QString when =
            completed > 0 ? u"po opakování %1"_s.arg(completed) : u"před koncem opakování 1"_s;
        EXPECT_TRUE(
            run.out.contains(u" %1 / %2 (chyba: %3): "_s.arg(when).arg(repeats).arg(reason)))
            << run.out.toStdString();
        const QStringList journal = JournalLines();
        ASSERT_FALSE(journal.isEmpty());
        EXPECT_TRUE(journal.contains(u"START ukončen: chyba, "_s + reason))
            << journal.join(u'\n').toStdString();
        EXPECT_FALSE(journal.contains(u"START ukončen: dokončen"_s));
        EXPECT_EQ(ReadWholeFile(Home(u"komory.cfg"_s)).bytes, register_);
        // a background is offered to the register only from counts that arrived
        EXPECT_EQ(run.err.contains(u"Chcete uložit hodnotu pozadí"_s), completed > 0)
            << run.err.toStdString();
    }

    QByteArray register_;
};

// The instrument answers the start and then says nothing: the START ends 30 s
// after the counting time as a failure, and nothing of the repeat is kept.
TEST_F(HonestRun, AMuteInstrumentAfterItsStartCountsNothing) {
    WriteMeasuredSeries(u"2/2"_s);
    const Result run = Measure({u"--fault"_s, u"mute-after-start"_s}, {}, 90000, u"1,1"_s);
    EXPECT_TRUE(run.err.contains(
        u"Chyba měření: POZOR, TK0418 neukončil měření, bylo ukončeno programem !"_s))
        << run.err.toStdString();
    ExpectFailed(run, u"přístroj neukončil měření"_s, 0, 2);
    ExpectRow(1, 0, 2);
    ExpectRow(2, 0, 2);
    ExpectEveryVersionHonest(1, 2);
    ExpectEveryVersionHonest(2, 2);
}

// The adapter pulled half way through the second repeat: the START ends
// within 2 s of it, as a port failure, with the first repeat evaluated.
TEST_F(HonestRun, AnAdapterPulledWhileCountingEndsTheStartAtOnce) {
    WriteMeasuredSeries(u"8/3"_s);
    QElapsedTimer sinceSecondStart;
    const Result run = Measure(
        {u"--fault"_s, u"vanish-counting:2"_s, u"--link"_s, Home(u"mca"_s)},
        [&](QProcess&, const QString& line) {
            if (!sinceSecondStart.isValid() && line.contains(u"Probíhá měření č.:2"_s)) {
                sinceSecondStart.start();
            }
        },
        60000, u"1,1"_s);
    ASSERT_TRUE(sinceSecondStart.isValid()) << run.out.toStdString();
    // pulled 4 s into the repeat; not 8 s + 30 s later
    EXPECT_LT(sinceSecondStart.elapsed(), 4000 + 2000 + 1000) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(u"Nastala chyba při komunikaci s MCA... PC-MCA (start)"_s))
        << run.err.toStdString();
    ExpectFailed(run, u"port přístroje ztracen"_s, 1, 3);
    ExpectRow(1, 1, 8);
    ExpectRow(2, 1, 8);
    ExpectEveryVersionHonest(1, 8);
    ExpectEveryVersionHonest(2, 8);
}

// Pulled in the handshake of the second repeat's counting time (the sixth
// attention byte: both voltages, then time, start and transfer of the
// first): the START ends at once as a port failure, the first repeat kept.
TEST_F(HonestRun, AnAdapterPulledInAHandshakeEndsTheStartAtOnce) {
    WriteMeasuredSeries(u"2/2"_s);
    QElapsedTimer sinceFirstData;
    const Result run = Measure({u"--fault"_s, u"vanish-attention:6"_s, u"--link"_s, Home(u"mca"_s)},
                               [&](QProcess&, const QString& line) {
                                   if (!sinceFirstData.isValid() && line == u"Data byla přenesena."_s) {
                                       sinceFirstData.start();
                                   }
                               },
                               60000, u"1,1"_s);
    ASSERT_TRUE(sinceFirstData.isValid()) << run.out.toStdString();
    EXPECT_LT(sinceFirstData.elapsed(), 2000) << run.out.toStdString();
    EXPECT_TRUE(run.err.contains(u"PC-MCA (komunikace - příkaz č.:3)"_s)) << run.err.toStdString();
    ExpectFailed(run, u"port přístroje ztracen"_s, 1, 2);
    ExpectRow(1, 1, 2);
    ExpectRow(2, 1, 2);
    ExpectEveryVersionHonest(1, 2);
    ExpectEveryVersionHonest(2, 2);
}

// Pulled in the middle of the transfer, silent from the start, or every
// transfer short: no repeat completed, and the rows keep their earlier
// measurement, start time and factor B included.
TEST_F(HonestRun, ATransferThatNeverArrivesWhole) {
    struct Case {
        QStringList sim;
        QString reason;
    };
    for (const Case& c : {Case{{u"--fault"_s, u"vanish"_s, u"--link"_s, Home(u"mca"_s)},
                               u"port přístroje ztracen"_s},
                          Case{{u"--fault"_s, u"silent"_s}, u"přístroj neodpovídá"_s}}) {
        SCOPED_TRACE(c.sim.join(u' ').toStdString());
        WriteMeasuredSeries(u"2/2"_s);
        QFile::remove(Home(u"kaven.log"_s));
        const Result run = Measure(c.sim, {}, 60000, u"1,1"_s);
        ExpectFailed(run, c.reason, 0, 2);
        EXPECT_FALSE(run.out.contains(u"Data byla přenesena."_s));
        ExpectRow(1, 0, 2);
        ExpectRow(2, 0, 2);
        ExpectEveryVersionHonest(1, 2);
        ExpectEveryVersionHonest(2, 2);
    }
}

TEST_F(HonestRun, AlwaysShortTransfersGiveUpWithoutZeros) {
    WriteMeasuredSeries(u"2/2"_s);
    const Result run = Measure({u"--fault"_s, u"short-transfer"_s}, {}, 90000, u"1,1"_s);
    EXPECT_TRUE(run.err.contains(u"Nastala chyba při komunikaci s MCA... PC-MCA (přenos)"_s))
        << run.err.toStdString();
    ExpectFailed(run, u"přenos dat neúplný"_s, 0, 2);
    ExpectRow(1, 0, 2);
    ExpectRow(2, 0, 2);
}

// A spectrum row whose counts never arrived leaves no spectrum file.
TEST_F(HonestRun, ASpectrumRowWithoutCountsWritesNoFile) {
    ResultsFileBuilder file(3);
    file.Row(1, 1, {{Code, u"SPE"_s}, {TimeRepeats, u"2/1"_s}, {Description, u"voda.sp1"_s}});
    ASSERT_TRUE(file.Write(Home(u"DATA/serie.RAD"_s)));
    const Result run = Measure({u"--fault"_s, u"vanish"_s, u"--link"_s, Home(u"mca"_s)});
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Home(u"DATA/voda.sp1"_s)));
}

// Every reply 0.3-0.5 s late: the late answers to attention bytes come ahead
// of the next replies, a late "U" ahead of the transfer block among them. The
// block is found behind it: every repeat delivers counts of the size a
// prompt line gives (a block read one byte off would make them hundreds of
// times larger), none is zero, and the START is done.
TEST_F(HonestRun, LateRepliesGiveCountsNotZerosOrShiftedBlocks) {
    QList<QList<long long>> repeats;
    for (const QStringList& sim : {QStringList{}, QStringList{u"--fault"_s, u"late-all"_s}}) {
        SCOPED_TRACE(sim.join(u' ').toStdString());
        WriteMeasuredSeries(u"2/2"_s);
        QFile::remove(Home(u"kaven.log"_s));
        const Result run = Measure(sim, {}, 90000, u"1,1"_s);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(JournalLines().filter(u"START ukončen"_s),
                  QStringList{u"START ukončen: dokončen"_s});
        QList<long long> counts;
        for (int t = 1; t <= 2; ++t) {
            for (const int column : {static_cast<int>(N1), static_cast<int>(N2)}) {
                counts.append(Saved(column, t).toLongLong());
            }
        }
        repeats.append(counts);
        ExpectRow(1, 2, 2);
        ExpectRow(2, 2, 2);
        ExpectEveryVersionHonest(1, 2);
        ExpectEveryVersionHonest(2, 2);
    }
    ASSERT_EQ(repeats.size(), 2);
    for (qsizetype i = 0; i < repeats[0].size(); ++i) {
        EXPECT_GT(repeats[1][i], 0) << i;
        EXPECT_LT(repeats[1][i], 10 * repeats[0][i] + 50) << i;
    }
}

// STOP ends the START as "zastaven" with exit 4; the completed repeats are
// evaluated and saved.
TEST_F(HonestRun, StopIsToldAsStopped) {
    WriteMeasuredSeries(u"3/3"_s);
    bool pressed = false;
    const Result run = Measure(
        {},
        [&](QProcess& cli, const QString& line) {
            if (!pressed && line.contains(u"Probíhá měření č.:2"_s)) {
                pressed = true;
                PressStop(cli);
            }
        },
        60000, u"1,1"_s);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(run.exitCode, 4) << run.err.toStdString();
    EXPECT_TRUE(JournalLines().contains(u"START ukončen: zastaven (STOP)"_s));
    ExpectRow(1, 1, 3);
    ExpectRow(2, 1, 3);
    ExpectEveryVersionHonest(1, 3);
    ExpectEveryVersionHonest(2, 3);
}

}  // namespace
}  // namespace kaven

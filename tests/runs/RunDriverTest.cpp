/*
 * Runs START_MERENI from the file name prompt to the saved results file and checks what it leaves
 * in the tables, the file, the journal and the windows around it. Tests on the RunDriver fixture
 * work with simulated counts; the later ones use a modelled instrument and press STOP from the
 * clock's pump callback while the run waits. A test first fills rows, queues the operator's
 * replies and sets the row chooser's answer, because the call comes back only when the run is
 * over. Saved values are checked by decoding the file again, not by looking at the tables alone.
 */
#include "runs/RunDriver.h"

#include "../evaluation/QStringPrinter.h"
#include "LinkBench.h"
#include "ResultsFileBuilder.h"
#include "TestProgram.h"
#include "app/RunTable.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "evaluation/ZeroQuantileNotice.h"
#include "link/InstrumentLink.h"
#include "runs/ResultsFile.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// A cell of the first row of track 1 as a results file holds it.
QString SavedCell(const QString& path, int column) {
    // Columns are numbered from 1 and the decoded list from 0, hence column - 1; value() gives an
    // empty string beyond the end. The check for an empty track guards the plain index [0], which
    // has no such fallback.
    const ResultsFileContent content = DecodeResultsFile(ReadWholeFile(path).bytes);
    if (content.rows[1].isEmpty()) {
        return {};
    }
    return content.rows[1][0].value(column - 1);
}

QString SavedCellOf(const QString& path, int track, int row, int column) {
    const ResultsFileContent content = DecodeResultsFile(ReadWholeFile(path).bytes);
    // value() turns a missing row or column into an empty string, so it shows up as an unequal
    // cell. Only the track is indexed directly and has to be 1 or 2.
    return content.rows[track].value(row - 1).value(column - 1);
}

// The windows around a run, recorded.
struct Windows {
    // The first number is track 1's row, the second track 2's. 0 leaves a track out, and no value
    // stands for a chooser closed without a choice.
    std::optional<std::pair<int, int>> answer;  // what the row chooser returns
    QList<std::pair<int, int>> proposed;
    QList<bool> locks;
    QList<int> spectra;
    QList<int> focused;
    // The hooks point back to this object, so it has to outlive the run and must not be moved. The
    // answer is read when the chooser is called, which lets a test change it between two starts.
    RunWindows Hooks() {
        RunWindows w;
        w.chooseRows = [this](int a, int b, int) {
            proposed.append({a, b});
            return answer;
        };
        w.lockInterface = [this](bool on) { locks.append(on); };
        w.finishSpectrumRow = [this](int t) { spectra.append(t); };
        w.focusTable = [this](int t) { focused.append(t); };
        return w;
    }
};

// Fills the inputs that a sample row needs to pass the entry check and be evaluated. ParamB, the
// counts and the results are left out because the run fills them. timeRepeats is the seconds of
// one repeat and the number of repeats: 600/3 is three repeats of 600 s.
void SampleRow(Program& p, int track, int row, const QString& timeRepeats) {
    RunTable& t = p.Tables[track];
    t.SetCell(row, Code, u"VZO"_s);
    t.MarkRowKind(row, u"VZO");
    t.SetCell(row, Chamber, u"K12       "_s);
    t.SetCell(row, TimeRepeats, timeRepeats);
    t.SetCell(row, Volume, u"0.5"_s);
    t.SetCell(row, BackgroundCounts, u"120/3600"_s);
    t.SetCell(row, Efficiency, u"0.25"_s);
    t.SetCell(row, SamplingTime, u"03.03.2026 08:00"_s);
    t.SetCell(row, CirculationStart, u"03.03.2026 12:00"_s);
    t.SetCell(row, CirculationMinutes, u"30"_s);
    t.SetCell(row, ParamC, u"1.00378 / 1.00"_s);
    t.SetCell(row, ParamD, u"0.96659 / 4.50"_s);
}

class RunDriver : public testing::Test {
protected:
    // The C locale matches the points in SampleRow's numbers. The clock's 14:05 comes back as 1405
    // in the proposed file name and as the start time in the row. DATA has to exist before a run
    // saves its file there.
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        p.clock = FakeClock(QDateTime(QDate(2026, 3, 3), QTime(14, 5)));
        p->settings.KAlpha = 1.645f;
        p->settings.KBeta = 1.645f;
        p->settings.Hv[1] = 650;  // a working point: a START at 0 V would ask first
        p->settings.Hv[2] = 650;
        PrepareFolders();
    }
    // The default locale belongs to the process and would otherwise reach the tests that follow.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    void PrepareFolders() { QDir(p.folder.path()).mkpath(u"DATA"_s); }
    const RunTable& Table(int t) { return p->Tables[t]; }

    TestProgram p;
    Windows w;
};

TEST_F(RunDriver, FirstStartNamesTheResultsFileAndMeasuresTheChosenRows) {
    SampleRow(*p, 1, 1, u"600/3"_s);
    // The dot in the typed name becomes an underscore and .RAD is added, so zkouska.1 is saved as
    // zkouska_1.RAD in DATA.
    p.op.TypeNext(u"zkouska.1"_s);
    w.answer = std::pair{1, 0};
    START_MERENI(*p, w.Hooks());
    ASSERT_EQ(p.op.prompts.size(), 1);
    EXPECT_EQ(p.op.prompts[0].title, u"Jméno souboru"_s);
    EXPECT_EQ(p.op.prompts[0].prompt, u"Zadej jméno souboru, do kterého se budou ukládat výsledky"_s);
    EXPECT_EQ(p.op.prompts[0].defaultText, u"03031405.rad"_s);
    EXPECT_FALSE(p.op.prompts[0].masked);
    EXPECT_TRUE(p->ResultsFilePath.endsWith(QDir::toNativeSeparators(u"DATA/zkouska_1.RAD"_s)));
    EXPECT_EQ(w.proposed, (QList<std::pair<int, int>>{{1, 1}}));
    // One lock and one release, in that order. Without the closing false the operator would be
    // left with a locked interface.
    EXPECT_EQ(w.locks, (QList<bool>{true, false}));
    EXPECT_EQ(p->RunInProgress, 0);
    // three repeats of 600 s of simulated counts
    const QString counts = Table(1).Cell(1, SampleCounts);
    EXPECT_TRUE(counts.endsWith(u"/1800"_s)) << counts.toStdString();
    // The text before the slash is the sum of the three repeat cells, and the text after it their
    // total time, 3 * 600 = 1800 s.
    const double n = Table(1).Cell(1, N1).toDouble() + Table(1).Cell(1, N2).toDouble() +
                     Table(1).Cell(1, N3).toDouble();
    EXPECT_EQ(counts.section(u'/', 0, 0).toDouble(), n);
    EXPECT_EQ(Table(1).Cell(1, StartTime), u"03.03.2026 14:05"_s);
    EXPECT_FALSE(Table(1).Cell(1, ParamB).isEmpty());
    EXPECT_FALSE(Table(1).Cell(1, Activity).isEmpty());  // evaluated
    EXPECT_EQ(p.op.notices, 1);
    EXPECT_TRUE(QFileInfo::exists(p->ResultsFilePath));
    EXPECT_EQ(p.op.caption, u"KAVEN  ["_s + p->ResultsFilePath + u']');  // as the save leaves it
}

TEST_F(RunDriver, ValuesTheInstrumentCannotTakeStopTheStartBeforeItBegins) {
    SampleRow(*p, 1, 1, u"600/3"_s);
    w.answer = std::pair{1, 0};
    // No number at all, one below the range and one above it. The value sits on track 2 although
    // the prepared answer names track 1 only: the check takes in both tracks and comes before the
    // name prompt, when no rows have been chosen.
    for (const float hv : {std::numeric_limits<float>::quiet_NaN(), -1.0f, 70000.0f}) {
        p.op.boxes.clear();
        p->settings.Hv[2] = hv;
        START_MERENI(*p, w.Hooks());
        ASSERT_EQ(p.op.boxes.size(), 1);
        EXPECT_EQ(p.op.boxes[0].title, u"Chyba"_s);
        EXPECT_TRUE(p.op.boxes[0].text.startsWith(u"Vysoké napětí trasy č.2 má hodnotu "_s));
        EXPECT_TRUE(p.op.prompts.isEmpty());
        EXPECT_TRUE(w.locks.isEmpty());
        EXPECT_TRUE(p->ResultsFilePath.isEmpty());
    }
    // The voltage is made valid again, so the counting window is the only fault left to report.
    p->settings.Hv[2] = 650;
    p->settings.MeasureRoiHigh[1] = 300;  // beyond the 256 channels
    START_MERENI(*p, w.Hooks());
    EXPECT_TRUE(p.op.boxes.back().text.startsWith(
        u"Čítací okno pro měření trasy č.1 (kanály 1 až 300) neleží ve spektru"_s));
    EXPECT_TRUE(w.locks.isEmpty());
}

TEST_F(RunDriver, TheJournalNotesEachStartAndHowItEnded) {
    SampleRow(*p, 1, 1, u"60/1"_s);
    p->settings.Hv[1] = 650;
    p.op.TypeNext(u"serie"_s);
    w.answer = std::pair{1, 0};
    START_MERENI(*p, w.Hooks());
    const QString file = QDir::toNativeSeparators(p->ResultsFilePath);
    // contains() compares whole entries, so the line has to match to the last character. Track 2
    // is listed with its voltage even though it does not measure.
    ASSERT_TRUE(p.journal.lines.contains(u"START: soubor "_s + file +
                                         u"; trasa 1: řádek 1, VN 650 V; trasa 2: neměří, VN 650 V"_s))
        << p.journal.lines.join(u'\n').toStdString();
    // The end of the START has to be the last entry, after the one about the saved file.
    EXPECT_EQ(p.journal.lines.back(), u"START ukončen: dokončen"_s);
    EXPECT_TRUE(p.journal.lines.contains(u"Uložen soubor "_s + file));
}

// Both tracks' samples evaluated in one START: a quantile of 0 is pointed out
// once for the START, and again for the next one.
TEST_F(RunDriver, AZeroQuantileIsPointedOutOncePerStart) {
    p->settings.KBeta = 0;
    for (int row = 1; row <= 2; ++row) {
        SampleRow(*p, 1, row, u"60/1"_s);
        SampleRow(*p, 2, row, u"60/1"_s);
    }
    p.op.TypeNext(u"nula.rad"_s);
    w.answer = std::pair{1, 1};
    // The boxes are not cleared between the two starts, so the number adds up: 1 after the first
    // and 2 after the second.
    const auto notices = [&] {
        return std::count_if(p.op.boxes.begin(), p.op.boxes.end(),
                             [](const auto& box) { return box.text == ZeroQuantileText(); });
    };
    START_MERENI(*p, w.Hooks());
    EXPECT_EQ(notices(), 1);
    EXPECT_FALSE(Table(2).Cell(1, Activity).isEmpty());  // both tracks still evaluated
    w.answer = std::pair{2, 2};
    START_MERENI(*p, w.Hooks());
    EXPECT_EQ(notices(), 2);
}

TEST_F(RunDriver, AnExistingFileIsOverwrittenOnlyOnYesAndCancelEndsTheStart) {
    // The replies are queued in the order they will be asked for: a name that exists, No to
    // overwriting, then a cancelled prompt. After that no path may be set, no rows proposed, and
    // the old bytes must still be in the file.
    ASSERT_FALSE(WriteFileAtomically(p.File(u"DATA/serie.rad"_s), "old"));
    p.op.TypeNext(u"serie.rad"_s);  // exists: no, so asked again
    p.op.AnswerNext(false);
    p.op.TypeNext(std::nullopt);    // then cancelled
    START_MERENI(*p, w.Hooks());
    EXPECT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, u"Soubor s tímto jménem již existuje. Chcete jej přepsat ?"_s);
    EXPECT_TRUE(p->ResultsFilePath.isEmpty());
    EXPECT_TRUE(w.proposed.isEmpty());
    EXPECT_EQ(ReadWholeFile(p.File(u"DATA/serie.rad"_s)).bytes, "old");
}

TEST_F(RunDriver, LaterStartsWalkDownTheTables) {
    // A path that is already set makes this a later start, one that does not have to ask for a
    // name.
    p->ResultsFilePath = p.File(u"DATA/a.RAD"_s);
    p->settings.RowCount = 5;
    // The proposal is the row after the last position in each track, held to RowCount. {4, 2}
    // gives 5 and 3; {5, 3} gives 5 again, as there is no row 6, and 4.
    p->RunPosition = {4, 2};
    w.answer = std::nullopt;  // the chooser closed: nothing measured
    START_MERENI(*p, w.Hooks());
    EXPECT_EQ(w.proposed.last(), std::pair(5, 3));
    p->RunPosition = {5, 3};
    START_MERENI(*p, w.Hooks());
    EXPECT_EQ(w.proposed.last(), std::pair(5, 4));
    EXPECT_TRUE(w.locks.isEmpty());
}

TEST_F(RunDriver, BackgroundOnTrackOneAndASampleOnTrackTwoShareOneMeasurement) {
    // The 100 stored background counts are the value to watch: the answer No further down has to
    // leave them as they are.
    p->Chambers = {ChamberRecord{u"K12       "_s, 100, 0.25f, QString(16, u' '), 3600}};
    RunTable& one = p->Tables[1];
    // A background row gets by with code, chamber and time, while the sample on the other track
    // needs all that SampleRow fills in.
    one.SetCell(1, Code, u"POZ"_s);
    one.SetCell(1, Chamber, u"K12       "_s);
    one.SetCell(1, TimeRepeats, u"600/2"_s);
    SampleRow(*p, 2, 1, u"600/2"_s);
    p->ResultsFilePath = p.File(u"DATA/b.RAD"_s);
    p->RunPosition = {0, 0};
    w.answer = std::pair{1, 1};
    p.op.AnswerNext(false);  // do not store the background
    START_MERENI(*p, w.Hooks());
    // Both rows come to 2 * 600 = 1200 s, but the background's counts go to BackgroundCounts and
    // the sample's to SampleCounts, each in its own table.
    EXPECT_TRUE(Table(1).Cell(1, BackgroundCounts).endsWith(u"/1200"_s));
    EXPECT_TRUE(Table(2).Cell(1, SampleCounts).endsWith(u"/1200"_s));
    EXPECT_FALSE(Table(2).Cell(1, N2).isEmpty());
    // One measurement serves both tracks, so both rows have to carry the same start time.
    EXPECT_EQ(Table(2).Cell(1, StartTime), Table(1).Cell(1, StartTime));
    // Two tracks measured give two notices, where a START with a single track gives one.
    EXPECT_EQ(p.op.notices, 2);
    EXPECT_EQ(p->Chambers[0].BackgroundCounts, 100.0f);
}

TEST_F(RunDriver, TrackTwoAloneWithASpectrumRow) {
    RunTable& two = p->Tables[2];
    two.SetCell(3, Code, u"SPE"_s);
    two.SetCell(3, TimeRepeats, u"300"_s);
    two.SetCell(3, TimeRepeats, u"300/1"_s);
    p->ResultsFilePath = p.File(u"DATA/c.RAD"_s);
    // The 0 leaves track 1 out, so track 2 has to run without a partner.
    w.answer = std::pair{0, 3};
    START_MERENI(*p, w.Hooks());
    // The hook that finishes the spectrum row is given the track number. The row's Description
    // then names the spectrum file, formed from the results file's name: c.RAD on track 2 gives
    // c.sp2.
    EXPECT_EQ(w.spectra, QList<int>{2});
    EXPECT_EQ(Table(2).Cell(3, Description), u"c.sp2"_s);
    EXPECT_EQ(p.op.notices, 1);
}

TEST_F(RunDriver, AResultsFileWithRowsBeyondTheTablesIsNotMeasuredInto) {
    QStringList lines = {u"NEW"_s, u" 25 "_s, u"h"_s};
    for (int t = 1; t <= 2; ++t) {
        for (int r = 1; r <= 25; ++r) {
            lines.append(u"SPE\t%1-%2\t\t\t10/1\t"_s.arg(t).arg(r));
        }
        // Each track needs a header line before its rows. The first one is part of the opening
        // lines; this is the one for track 2.
        if (t == 1) {
            lines.append(u"h"_s);
        }
    }
    const QByteArray file = ResultsFileBuilder::Lines(lines);
    const QString path = p.File(u"DATA/dlouhy.RAD"_s);
    ASSERT_FALSE(WriteFileAtomically(path, file));
    // The load is what marks this path: rows 21 to 25 have no place in the tables, and saving over
    // the file would lose them.
    ASSERT_TRUE(LoadResultsFile(*p, path));
    p->ResultsFilePath = path;
    // The load has shown a box of its own, which would upset the count below.
    p.op.boxes.clear();
    w.answer = std::pair{1, 1};
    START_MERENI(*p, w.Hooks());
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_TRUE(p.op.boxes[0].text.contains(u"nelze přepsat"_s));
    // The refusal comes before the row chooser, so no time is spent on a measurement that could
    // not be saved.
    EXPECT_TRUE(w.proposed.isEmpty());  // no run
    EXPECT_EQ(ReadWholeFile(path).bytes, file);

    // the same name typed at a first start is refused as well
    p->ResultsFilePath.clear();
    p.op.boxes.clear();
    p.op.TypeNext(u"dlouhy.RAD"_s);
    // Yes answers only the question about the existing file. The refusal for rows that would be
    // lost comes on top of it and still holds.
    p.op.AnswerNext(true);  // overwrite it
    START_MERENI(*p, w.Hooks());
    EXPECT_TRUE(w.proposed.isEmpty());
    EXPECT_TRUE(p.op.boxes.last().text.contains(u"nelze přepsat"_s));
    EXPECT_EQ(ReadWholeFile(path).bytes, file);
}

TEST_F(RunDriver, AFailedEntryCheckLeavesTheOperatorOnTheRowAtFault) {
    // track 1: a complete sample on row 2; track 2: a sample lacking inputs on row 4
    SampleRow(*p, 1, 2, u"600/1"_s);
    // The code alone makes this a sample row, with none of the inputs that a sample is checked
    // for.
    p->Tables[2].SetCell(4, Code, u"VZO"_s);
    p->ResultsFilePath = p.File(u"DATA/f.RAD"_s);
    p->Tables[1].SetCurrentCell(5, 7);
    w.answer = std::pair{2, 4};
    // The samples of both tracks are checked before anything is counted. The fault on track 2
    // therefore keeps track 1's complete row from being measured as well.
    START_MERENI(*p, w.Hooks());
    EXPECT_EQ(w.focused, QList<int>{2});
    // The cursor has to stand in the first column of row 4 in track 2's table, the same table that
    // received the focus.
    EXPECT_EQ(std::pair(Table(2).CurrentRow(), Table(2).CurrentColumn()), std::pair(4, 1));
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_TRUE(p.op.boxes[0].title.endsWith(u"č.2"_s));
    EXPECT_TRUE(p.op.boxes[0].text.endsWith(u"\r\rTrasa č. 2, řádek č. 4"_s));
    EXPECT_TRUE(Table(1).Cell(2, SampleCounts).isEmpty());  // nothing measured
    EXPECT_FALSE(QFileInfo::exists(p->ResultsFilePath));    // nor saved

    // a row that fails its check in track 2's own phase, after track 1 was measured
    p->Tables[2].SetCell(4, Code, u"POZ"_s);  // no chamber
    p->RunPosition = {1, 3};
    w.focused.clear();
    // A background row without a chamber is noticed later than a sample without inputs. Track 1's
    // single repeat of 600 s is finished by then.
    START_MERENI(*p, w.Hooks());
    EXPECT_EQ(w.focused, QList<int>{2});
    EXPECT_EQ(std::pair(Table(2).CurrentRow(), Table(2).CurrentColumn()), std::pair(4, 1));
    EXPECT_TRUE(Table(1).Cell(2, SampleCounts).endsWith(u"/600"_s));
    // Track 1's counts are in the file already, so the fault on track 2 does not cost the operator
    // what was measured.
    EXPECT_EQ(SavedCellOf(p->ResultsFilePath, 1, 2, SampleCounts), Table(1).Cell(2, SampleCounts));
}

TEST(RunDriverOnTheInstrument, StopInTheSecondRepeatKeepsTheFirstAndSavesAfterEachRepeat) {
    LinkBench b;
    QLocale::setDefault(QLocale::c());
    QDir(b.folder.path()).mkpath(u"DATA"_s);
    SampleRow(b.program, 1, 1, u"60/3"_s);
    b.program.ResultsFilePath = QDir(b.folder.path()).filePath(u"DATA/d.RAD"_s);
    QString savedAfterFirst;
    // START_MERENI holds the thread until the run ends, so the test acts from this callback, which
    // is called while the run waits.
    b.clock.onPump = [&] {
        if (b.model.Starts() == 2 && savedAfterFirst.isEmpty()) {
            // Read when the model has received its second start. The file has to hold the first
            // repeat at that moment, not only after the run; once filled, the text is not read
            // again.
            savedAfterFirst = SavedCell(b.program.ResultsFilePath, SampleCounts);
        }
        if (b.model.Starts() == 2 && b.program.Instrument == InstrumentState::Measuring &&
            b.clock.MonotonicMs() > 0) {
            SendStop(b.program);  // STOP pressed in the second repeat
        }
    };
    Windows w;
    w.answer = std::pair{1, 0};
    START_MERENI(b.program, w.Hooks());
    // The callback refers to locals declared after the bench, which are destroyed before it at the
    // end of the test. It is taken off so that it cannot be called with them gone.
    b.clock.onPump = nullptr;
    const QString counts = b.program.Tables[1].Cell(1, SampleCounts);
    // One of the three repeats counts: 60 s, not 120 or 180. The interrupted repeat adds nothing,
    // so the text equals what the file held after the first.
    EXPECT_TRUE(counts.endsWith(u"/60"_s)) << counts.toStdString();
    EXPECT_EQ(counts, savedAfterFirst);
    EXPECT_FALSE(b.program.Tables[1].Cell(1, N1).isEmpty());
    EXPECT_TRUE(b.program.Tables[1].Cell(1, N2).isEmpty());
    EXPECT_EQ(b.model.Starts(), 2);
    EXPECT_EQ(SavedCell(b.program.ResultsFilePath, SampleCounts), counts);
    EXPECT_EQ(b.model.Hv(1), 650);  // the voltages went first, from the settings
    QLocale::setDefault(QLocale::system());
}


// STOP pressed while the voltages are set or settle: nothing is counted, the
// instrument gets neither a counting time nor a start, and no row is
// evaluated.
TEST(RunDriverOnTheInstrument, StopBeforeTheFirstRepeatCountsNothing) {
    enum class When { FirstAttention, VoltageSettling };
    for (const When when : {When::FirstAttention, When::VoltageSettling}) {
        SCOPED_TRACE(static_cast<int>(when));
        LinkBench b({}, 9600);
        QLocale::setDefault(QLocale::c());
        QDir(b.folder.path()).mkpath(u"DATA"_s);
        b.program.settings.Hv[1] = 640;
        b.program.settings.Hv[2] = 650;
        for (int t = 1; t <= 2; ++t) {
            SampleRow(b.program, t, 1, u"60/3"_s);
            // An earlier result serves as a mark, because an evaluation would replace it.
            b.program.Tables[t].SetCell(1, Activity, u"7.0000E+00"_s);
        }
        b.program.ResultsFilePath = QDir(b.folder.path()).filePath(u"DATA/h.RAD"_s);
        // The model has a counting time before the run too, so "none was sent" is checked as an
        // unchanged value.
        const int countingTime = b.model.CountingTime();
        bool pressed = false;
        b.clock.onPump = [&] {
            // The first case is due while a single "U" is all that has been written, at the very
            // beginning of the exchange. The second is due once the model holds track 2's 650 V.
            const bool due = when == When::FirstAttention ? b.port.Written() == "U"
                                                          : b.model.Hv(2) == 650;
            if (due && !pressed) {
                pressed = true;
                SendStop(b.program);
            }
        };
        Windows w;
        w.answer = std::pair{1, 1};
        START_MERENI(b.program, w.Hooks());
        b.clock.onPump = nullptr;
        // Put back before the ASSERT below, which would leave the test at once if it failed.
        QLocale::setDefault(QLocale::system());
        // If STOP was never pressed, the case did not take place and the checks that follow would
        // say nothing about it.
        ASSERT_TRUE(pressed);
        EXPECT_EQ(b.model.Starts(), 0);
        EXPECT_EQ(b.model.CountingTime(), countingTime);
        // The length is given because the text contains zero bytes. Without it the search would be
        // for a lone "S".
        EXPECT_FALSE(b.port.Written().contains(QByteArray("S\0\0", 3)));
        for (int t = 1; t <= 2; ++t) {
            EXPECT_TRUE(b.program.Tables[t].Cell(1, SampleCounts).isEmpty());
            EXPECT_EQ(b.program.Tables[t].Cell(1, Activity), u"7.0000E+00"_s);
        }
    }
}

// STOP pressed in a given repeat, either while the instrument counts or while
// a transfer awaits its data, with the rows of one or both tracks measured.
struct StopCase {
    const char* name;
    int row1;          // 0: track 1 not measured
    int row2;          // 0: track 2 not measured
    bool inTransfer;   // else while the instrument counts
    int at;            // the start (or transfer) in which STOP comes
    int completed;     // repeats that delivered their counts
};

// GoogleTest finds this function through the namespace of the type. Without it a failing case
// would be shown as raw bytes and not by its name.
void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class StopDuringARun : public testing::TestWithParam<StopCase> {};

TEST_P(StopDuringARun, EachTrackIsEvaluatedWithExactlyTheCompletedRepeats) {
    const StopCase c = GetParam();
    LinkBench b({}, 9600);  // transfers take a second on the line: STOP can reach them
    QLocale::setDefault(QLocale::c());
    QDir(b.folder.path()).mkpath(u"DATA"_s);
    // The row was measured before: its counts, repeat cells and result stay
    // only when this measurement delivers no counts of its own.
    const QString earlier = u"7.0000E+00"_s;
    // 2997 is 3 * 999 and 180 is 3 * 60, so the row looks like one that was measured in full
    // before.
    const QString earlierCounts = u"2997/180"_s;
    const QString earlierRepeat = u"999"_s;
    for (int t = 1; t <= 2; ++t) {
        SampleRow(b.program, t, 1, u"60/3"_s);
        b.program.Tables[t].SetCell(1, Activity, earlier);
        b.program.Tables[t].SetCell(1, SampleCounts, earlierCounts);
        for (int k = 0; k < 3; ++k) {
            // Relies on the three repeat columns standing side by side, from N1 to N3.
            b.program.Tables[t].SetCell(1, N1 + k, earlierRepeat);
        }
    }
    b.program.ResultsFilePath = QDir(b.folder.path()).filePath(u"DATA/s.RAD"_s);
    bool pressed = false;
    b.clock.onPump = [&] {
        // STOP is sent once only, when the chosen transfer or start is reached. In the counting
        // case the number of starts is not enough by itself; the program has to be in the
        // Measuring state too.
        const bool due = c.inTransfer ? b.model.Transfers() == c.at
                                      : b.model.Starts() == c.at &&
                                            b.program.Instrument == InstrumentState::Measuring;
        if (due && !pressed) {
            pressed = true;
            SendStop(b.program);
        }
    };
    Windows w;
    w.answer = std::pair{c.row1, c.row2};
    START_MERENI(b.program, w.Hooks());
    b.clock.onPump = nullptr;
    QLocale::setDefault(QLocale::system());
    ASSERT_TRUE(pressed);
    // Each repeat is one start. Track 2 alone transfers twice per repeat, so transfers 3 and 4
    // both belong to start 2: (3 + 1) / 2 = 2, and (4 + 1) / 2 is 2 rounded down. With both tracks
    // there is one transfer per repeat, and transfer 3 belongs to start 3.
    EXPECT_EQ(b.model.Starts(), c.inTransfer && c.row1 == 0 ? (c.at + 1) / 2 : c.at);
    for (int t = 1; t <= 2; ++t) {
        if ((t == 1 ? c.row1 : c.row2) == 0) {
            continue;
        }
        SCOPED_TRACE(t);
        const RunTable& table = b.program.Tables[t];
        if (c.completed == 0) {
            // no counts: the row stays as the earlier measurement left it
            EXPECT_EQ(table.Cell(1, SampleCounts), earlierCounts);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(table.Cell(1, N1 + k), earlierRepeat) << k;
            }
            EXPECT_EQ(table.Cell(1, Activity), earlier);  // no result from empty counts
            continue;
        }
        double sum = 0;
        for (int k = 1; k <= 3; ++k) {
            const QString n = table.Cell(1, N1 + k - 1);
            // Cells of repeats that did not complete have to be empty. An old 999 left there would
            // no longer match the new sum.
            EXPECT_EQ(n.isEmpty(), k > c.completed) << k << ": " << n.toStdString();
            EXPECT_NE(n, earlierRepeat) << k;
            sum += n.toDouble();
        }
        const QString counts = table.Cell(1, SampleCounts);
        // Counts and time cover the same repeats: with two completed the time is 2 * 60 = 120 s,
        // whatever part of the third had run.
        EXPECT_EQ(counts, FormatNumber(sum, u"######0") + u'/' + FormatNumber(c.completed * 60, u"#####0"));
        EXPECT_NE(table.Cell(1, Activity), earlier);  // evaluated
        // The file has to agree with the table even though the run was cut short.
        const auto saved = DecodeResultsFile(ReadWholeFile(b.program.ResultsFilePath).bytes);
        EXPECT_EQ(saved.rows[t].value(0).value(SampleCounts - 1), counts);
    }
}

// The function at the end names each test after its case. GoogleTest accepts letters, digits and
// underscores there, and each name may occur once.
INSTANTIATE_TEST_SUITE_P(
    Phases, StopDuringARun,
    testing::Values(StopCase{"BothTracksRepeat2", 1, 1, false, 2, 1},
                    StopCase{"BothTracksRepeat1", 1, 1, false, 1, 0},
                    StopCase{"BothTracksTransfer3", 1, 1, true, 3, 2},
                    StopCase{"TrackOneAloneRepeat2", 1, 0, false, 2, 1},
                    StopCase{"TrackTwoAloneRepeat2", 0, 1, false, 2, 1},
                    StopCase{"TrackTwoAloneRepeat1", 0, 1, false, 1, 0},
                    // each repeat of track 2 alone transfers twice: 3 is the
                    // first transfer of repeat 2, 4 its second
                    StopCase{"TrackTwoAloneFirstTransferOfRepeat2", 0, 1, true, 3, 1},
                    StopCase{"TrackTwoAloneSecondTransferOfRepeat2", 0, 1, true, 4, 1}),
    [](const testing::TestParamInfo<StopCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kaven

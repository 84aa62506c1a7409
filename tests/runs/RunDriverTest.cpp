#include "runs/RunDriver.h"

#include "LinkBench.h"
#include "TestProgram.h"
#include "app/RunTable.h"
#include "base/FileIo.h"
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
    const ResultsFileContent content = DecodeResultsFile(ReadWholeFile(path).bytes);
    if (content.rows[1].isEmpty()) {
        return {};
    }
    return content.rows[1][0].value(column - 1);
}

// The windows around a run, recorded.
struct Windows {
    std::optional<std::pair<int, int>> answer;  // what the row chooser returns
    QList<std::pair<int, int>> proposed;
    QList<bool> locks;
    QList<int> spectra;
    RunWindows Hooks() {
        RunWindows w;
        w.chooseRows = [this](int a, int b, int) {
            proposed.append({a, b});
            return answer;
        };
        w.lockInterface = [this](bool on) { locks.append(on); };
        w.finishSpectrumRow = [this](int t) { spectra.append(t); };
        return w;
    }
};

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
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        p.clock = FakeClock(QDateTime(QDate(2026, 3, 3), QTime(14, 5)));
        p->settings.KAlpha = 1.645f;
        p->settings.KBeta = 1.645f;
        PrepareFolders();
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    void PrepareFolders() { QDir(p.folder.path()).mkpath(u"DATA"_s); }
    const RunTable& Table(int t) { return p->Tables[t]; }

    TestProgram p;
    Windows w;
};

TEST_F(RunDriver, FirstStartNamesTheResultsFileAndMeasuresTheChosenRows) {
    SampleRow(*p, 1, 1, u"600/3"_s);
    p.op.TypeNext(u"zkouska.1"_s);
    w.answer = std::pair{1, 0};
    START_MERENI(*p, w.Hooks());
    ASSERT_EQ(p.op.prompts.size(), 1);
    EXPECT_EQ(p.op.prompts[0].title, u"Jméno souboru"_s);
    EXPECT_EQ(p.op.prompts[0].prompt, u"Zadej jméno souboru, do kterého se budou ukládat výsledky"_s);
    EXPECT_EQ(p.op.prompts[0].defaultText, u"03031405.rad"_s);
    EXPECT_FALSE(p.op.prompts[0].masked);
    EXPECT_TRUE(p->ResultsFilePath.endsWith(u"DATA/zkouska_1.RAD"_s));
    EXPECT_EQ(w.proposed, (QList<std::pair<int, int>>{{1, 1}}));
    EXPECT_EQ(w.locks, (QList<bool>{true, false}));
    EXPECT_EQ(p->RunInProgress, 0);
    // three repeats of 600 s of simulated counts
    const QString counts = Table(1).Cell(1, SampleCounts);
    EXPECT_TRUE(counts.endsWith(u"/1800"_s)) << counts.toStdString();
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
    ASSERT_TRUE(p.journal.lines.contains(u"START: soubor "_s + file +
                                         u"; trasa 1: řádek 1, VN 650 V; trasa 2: neměří, VN 0 V"_s))
        << p.journal.lines.join(u'\n').toStdString();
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
    p->ResultsFilePath = p.File(u"DATA/a.RAD"_s);
    p->settings.RowCount = 5;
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
    p->Chambers = {ChamberRecord{u"K12       "_s, 100, 0.25f, QString(16, u' '), 3600}};
    RunTable& one = p->Tables[1];
    one.SetCell(1, Code, u"POZ"_s);
    one.SetCell(1, Chamber, u"K12       "_s);
    one.SetCell(1, TimeRepeats, u"600/2"_s);
    SampleRow(*p, 2, 1, u"600/2"_s);
    p->ResultsFilePath = p.File(u"DATA/b.RAD"_s);
    p->RunPosition = {0, 0};
    w.answer = std::pair{1, 1};
    p.op.AnswerNext(false);  // do not store the background
    START_MERENI(*p, w.Hooks());
    EXPECT_TRUE(Table(1).Cell(1, BackgroundCounts).endsWith(u"/1200"_s));
    EXPECT_TRUE(Table(2).Cell(1, SampleCounts).endsWith(u"/1200"_s));
    EXPECT_FALSE(Table(2).Cell(1, N2).isEmpty());
    EXPECT_EQ(Table(2).Cell(1, StartTime), Table(1).Cell(1, StartTime));
    EXPECT_EQ(p.op.notices, 2);
    EXPECT_EQ(p->Chambers[0].BackgroundCounts, 100.0f);
}

TEST_F(RunDriver, TrackTwoAloneWithASpectrumRow) {
    RunTable& two = p->Tables[2];
    two.SetCell(3, Code, u"SPE"_s);
    two.SetCell(3, TimeRepeats, u"300"_s);
    two.SetCell(3, TimeRepeats, u"300/1"_s);
    p->ResultsFilePath = p.File(u"DATA/c.RAD"_s);
    w.answer = std::pair{0, 3};
    START_MERENI(*p, w.Hooks());
    EXPECT_EQ(w.spectra, QList<int>{2});
    EXPECT_EQ(Table(2).Cell(3, Description), u"c.sp2"_s);
    EXPECT_EQ(p.op.notices, 1);
}

TEST(RunDriverOnTheInstrument, StopInTheSecondRepeatKeepsTheFirstAndSavesAfterEachRepeat) {
    LinkBench b;
    QLocale::setDefault(QLocale::c());
    QDir(b.folder.path()).mkpath(u"DATA"_s);
    SampleRow(b.program, 1, 1, u"60/3"_s);
    b.program.ResultsFilePath = QDir(b.folder.path()).filePath(u"DATA/d.RAD"_s);
    QString savedAfterFirst;
    b.clock.onPump = [&] {
        if (b.model.Starts() == 2 && savedAfterFirst.isEmpty()) {
            savedAfterFirst = SavedCell(b.program.ResultsFilePath, SampleCounts);
        }
        if (b.model.Starts() == 2 && b.program.InstrumentState == kMeasuring &&
            b.clock.MonotonicMs() > 0) {
            SendStop(b.program);  // STOP pressed in the second repeat
        }
    };
    Windows w;
    w.answer = std::pair{1, 0};
    START_MERENI(b.program, w.Hooks());
    b.clock.onPump = nullptr;
    const QString counts = b.program.Tables[1].Cell(1, SampleCounts);
    EXPECT_TRUE(counts.endsWith(u"/60"_s)) << counts.toStdString();
    EXPECT_EQ(counts, savedAfterFirst);
    EXPECT_FALSE(b.program.Tables[1].Cell(1, N1).isEmpty());
    EXPECT_TRUE(b.program.Tables[1].Cell(1, N2).isEmpty());
    EXPECT_EQ(b.model.Starts(), 2);
    EXPECT_EQ(SavedCell(b.program.ResultsFilePath, SampleCounts), counts);
    EXPECT_EQ(b.model.Hv(1), 0);  // the voltages went first, from the settings
    QLocale::setDefault(QLocale::system());
}

}  // namespace
}  // namespace kaven

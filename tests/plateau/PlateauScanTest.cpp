// Plateau scans against the simulated instrument on the fake clock, and the
// questions of the "Start" command.

#include "LinkBench.h"
#include "PlateauFixture.h"
#include "app/RunProgress.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "link/InstrumentLink.h"
#include "plateau/PlateauFile.h"
#include "plateau/PlateauScan.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

QByteArray Frame(char letter, int value) {
    QByteArray frame("U");
    frame.append(letter);
    frame.append(static_cast<char>(value >> 8));
    frame.append(static_cast<char>(value & 0xFF));
    return frame;
}

// A plateau window over a program wired to the simulated instrument, whose
// detectors see 4000 and 3000 alpha counts a second from their etalons.
class PlateauScan_ : public testing::Test {
protected:
    PlateauScan_() {
        QLocale::setDefault(QLocale::c());
        QDir(b.folder.path()).mkpath(u"PLT"_s);
        b.model.SetRates(4000, 3000);
        p.settings.WorkingPoint[1].EtalonActivity = 5.0f;  // kBq: 3 x 5000 Bq is never reached
        p.settings.WorkingPoint[2].EtalonActivity = 4.0f;
        for (const int track : {1, 2}) {
            p.settings.WorkingPoint[track].EtalonRefDate = u"14.03.2026"_s;
            p.settings.Hv[track] = 650;
        }
    }
    ~PlateauScan_() override { QLocale::setDefault(QLocale::system()); }

    // "Start" with the tracks, file name, one second a step and the answers.
    qint64 Start(PerTrack<int> tracks, std::initializer_list<bool> answers) {
        frame.tracks = tracks;
        b.op.TypeNext(u"scan"_s);
        b.op.TypeNext(u"1"_s);
        for (const bool yes : answers) {
            b.op.AnswerNext(yes);
        }
        QElapsedTimer wall;
        wall.start();
        StartPlateauMeasurement(session);
        return wall.elapsed();
    }

    int Steps(int track) const {
        int steps = 0;
        while (steps < 101 && state.Table.At(steps + 1, PlateauTable::CountsColumn(track)) > 0) {
            ++steps;
        }
        return steps;
    }
    QStringList Questions() const {
        QStringList texts;
        for (const auto& box : b.op.boxes) {
            if (box.question) {
                texts.append(box.text);
            }
        }
        return texts;
    }
    QString PlateauFile() const { return QDir(b.folder.path()).filePath(u"PLT/scan.PLT"_s); }

    LinkBench b;
    Program& p = b.program;
    PlateauState state;
    PlateauSheet sheet;
    ScriptedFrame frame{state};
    PlateauSession session{p, state, sheet, frame};
};

TEST_F(PlateauScan_, BothTracksUpToTheTopFindTheirWorkingPointsOnThePlateau) {
    const qint64 ms = Start({1, 1}, {false, false, true});
    EXPECT_LT(ms, 1000);

    // Both detectors at 0 V first, then the counting time, then 101 steps.
    EXPECT_TRUE(b.port.Written().startsWith(Frame('L', 0) + Frame('P', 0) + Frame('T', 1)));
    EXPECT_EQ(b.model.Starts(), 101);
    EXPECT_EQ(state.Table.At(101, 1), 1200.0f);
    EXPECT_EQ(Steps(1), 101);
    EXPECT_EQ(Steps(2), 101);
    EXPECT_EQ(sheet.Cell(100, 1), u"1191"_s);
    EXPECT_EQ(sheet.Cell(100, 2), GeneralText(state.Table.At(100, 2)));
    EXPECT_EQ(sheet.ChartOf(2).labels[57], u"804"_s);
    EXPECT_TRUE(b.op.statusTexts.contains(u"Měření pracovního bodu pro TRASU č.1 ukončeno ..."_s));
    EXPECT_TRUE(b.op.statusTexts.contains(u"Měření pracovního bodu pro TRASU č.2 ukončeno ..."_s));

    // The detector's counts are flat from about 500 V up to 1100 V; the
    // working point lies in that flat part.
    for (const int track : {1, 2}) {
        SCOPED_TRACE(track);
        const float hv = p.settings.Hv[track];
        EXPECT_GE(hv, 600.0f);
        EXPECT_LE(hv, 1000.0f);
        const int row = (static_cast<int>(hv) - 300) / 9 + 1;
        const float counts = state.Table.At(row, PlateauTable::CountsColumn(track));
        // The median of the rows from 651 V to 1101 V stands for the plateau.
        std::vector<float> flat;
        for (int r = 40; r <= 90; ++r) {
            flat.push_back(state.Table.At(r, PlateauTable::CountsColumn(track)));
        }
        std::nth_element(flat.begin(), flat.begin() + 25, flat.end());
        EXPECT_NEAR(counts, flat[25], flat[25] * 0.05f);
        // The count cell of the working point's row is marked in the track's
        // colour (the HV cell takes the colour of the track marked last).
        EXPECT_EQ(sheet.CellBack(row, track + 1),
                  track == 1 ? (Rgb{210, 255, 255}) : (Rgb{255, 210, 255}));
    }
    // The new HVs, set in the instrument on Yes and kept in the settings.
    const QStringList questions = Questions();
    ASSERT_EQ(questions.size(), 3);
    EXPECT_EQ(questions[2], u"Chcete nastavit VN na detektorech ?\rTRASA č.1: "_s +
                                FormatNumber(p.settings.Hv[1], u"###0") + u" V\rTRASA č.2: "_s +
                                FormatNumber(p.settings.Hv[2], u"###0") + u" V"_s);
    EXPECT_EQ(b.model.Hv(1), p.settings.Hv[1]);
    EXPECT_EQ(b.model.Hv(2), p.settings.Hv[2]);
    const FileContent settings = ReadWholeFile(QDir(b.folder.path()).filePath(u"kaven.cfg"_s));
    ASSERT_TRUE(settings.ok);
    EXPECT_EQ(DecodeSettings(settings.bytes).Hv[2], p.settings.Hv[2]);

    // The measurement in its plateau file, and the window closed.
    const FileContent file = ReadWholeFile(PlateauFile());
    ASSERT_TRUE(file.ok);
    EXPECT_EQ(file.bytes.size(), kPlateauFileSize);
    EXPECT_EQ(DecodePlateauFile(file.bytes).content.table.At(57, 3), state.Table.At(57, 3));
    EXPECT_EQ(DecodePlateauFile(file.bytes).content.measureTime, 1);
    EXPECT_EQ(frame.closes, 1);
}

// The main window follows the scan: step k of the 101 and the time left, at
// most, which the steps measured so far put right.
TEST_F(PlateauScan_, TheProgressCountsTheStepsAndTheTimeLeft) {
    struct Seen {
        double at;
        RunProgress::View view;
    };
    QList<Seen> seen;
    double ended = -1;
    const int id = p.Progress.Subscribe([&] {
        const double now = static_cast<double>(b.clock.MonotonicMs()) / 1000.0;
        if (p.Progress.Active()) {
            seen.append({now, p.Progress.Look()});
        } else if (ended < 0) {
            ended = now;
        }
    });
    Start({1, 1}, {false, false, false});
    p.Progress.Unsubscribe(id);

    ASSERT_FALSE(seen.isEmpty());
    ASSERT_GT(ended, 0);
    EXPECT_EQ(ProgressWhereText(seen.front().view), u"Měření pracovního bodu"_s);
    EXPECT_EQ(seen.front().view.units, 101);
    // Planned for the port's 9600 bit/s, which this instant line beats: never too little.
    EXPECT_GE(seen.front().view.leftSeconds, ended - seen.front().at);
    const auto step = [&](int k) {
        return std::find_if(seen.begin(), seen.end(), [k](const Seen& s) {
            return s.view.unit == k && s.view.unitFraction == 0.0;
        });
    };
    const auto half = step(51);
    ASSERT_NE(half, seen.end());
    EXPECT_EQ(ProgressUnitText(half->view), u"krok 51 / 101"_s);
    EXPECT_NEAR(half->view.leftSeconds, ended - half->at, 1.0);
    EXPECT_NEAR(half->view.fraction, 0.5, 0.05);
    EXPECT_TRUE(ProgressLine(half->view).contains(u"do konce měření nejvýše "_s));
    EXPECT_FALSE(p.Progress.Active());
}

TEST_F(PlateauScan_, OneTrackLeavesTheOtherAlone) {
    Start({0, 1}, {false});
    EXPECT_EQ(b.model.Hv(1), 0.0);
    EXPECT_FALSE(b.port.Written().contains(Frame('L', 0)));
    EXPECT_EQ(Steps(1), 0);
    EXPECT_EQ(Steps(2), 101);
    EXPECT_EQ(Questions().size(), 2);  // the result, and the HV of track 2 alone
    EXPECT_TRUE(Questions()[1].startsWith(u"Chcete nastavit VN na detektoru ?\rTRASA č.2: "_s));
    EXPECT_EQ(p.settings.Hv[1], 650.0f);
    EXPECT_GT(p.settings.Hv[2], 0.0f);
    EXPECT_EQ(frame.closes, 1);
}

TEST_F(PlateauScan_, EtalonWithoutActivityEndsItsTrackAtTheSecondStep) {
    p.settings.WorkingPoint[1].EtalonActivity = 0;
    Start({1, 0}, {});
    // Any count above 300 V beats three times nothing: finished at 309 V, back
    // to 300 V; two points are too few for a window.
    EXPECT_EQ(b.model.Starts(), 2);
    EXPECT_EQ(Steps(1), 2);
    EXPECT_EQ(b.model.Hv(1), 300.0);
    EXPECT_EQ(b.op.statusTexts.count(u"Měření pracovního bodu pro TRASU č.1 ukončeno ..."_s), 1);
    ASSERT_EQ(b.op.boxes.size(), 1);
    EXPECT_EQ(b.op.boxes[0].title, u"Pozor"_s);
    EXPECT_EQ(b.op.boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(b.op.boxes[0].text, u"VN na detektoru TRASY č.1 nebylo stanoveno "_s);
    EXPECT_EQ(p.settings.Hv[1], 0.0f);
    EXPECT_TRUE(QFileInfo::exists(PlateauFile()));
    EXPECT_EQ(frame.closes, 1);
}

TEST_F(PlateauScan_, FinishedTrackIsStillCountedAtTheLowestHv) {
    p.settings.WorkingPoint[1].EtalonActivity = 0;
    Start({1, 1}, {false, false});
    // Track 2 counts far more than 50 at every step, so the scan goes on to
    // the top; track 1 stays at 300 V, counted at every step, and its end
    // test fires at every step from 309 V on.
    EXPECT_EQ(b.model.Starts(), 101);
    EXPECT_EQ(Steps(1), 101);
    const float atLowest = state.Table.At(1, 2);
    for (const int row : {3, 50, 101}) {
        EXPECT_NEAR(state.Table.At(row, 2), atLowest, atLowest * 0.15f) << row;
    }
    EXPECT_EQ(b.op.statusTexts.count(u"Měření pracovního bodu pro TRASU č.1 ukončeno ..."_s), 100);
    // 300 V at the first step, then back to it after each of the 100 end tests.
    EXPECT_EQ(b.port.Written().count(Frame('L', 300)), 101);
    EXPECT_EQ(b.port.Written().count(Frame('L', 309)), 1);
}

TEST_F(PlateauScan_, OtherTrackWithoutCountsEndsTheScanWithTheFinishedOne) {
    p.settings.WorkingPoint[1].EtalonActivity = 0;
    b.model.SetRates(4000, 0);  // track 2 sees no etalon: a count or two a step
    Start({1, 1}, {});
    EXPECT_EQ(b.model.Starts(), 2);
}

TEST_F(PlateauScan_, StopDuringSettlingEndsTheScanAndTheRestGoesOn) {
    // Stop while the detectors settle at the 60th step (831 V).
    qint64 stoppedAt = -1;
    b.clock.onPump = [&] {
        if (stoppedAt < 0 && b.model.Hv(2) == 831 && !b.model.NextOutputAt() &&
            b.model.Starts() == 59) {
            stoppedAt = b.clock.MonotonicMs();
            StopPlateauScan(p);
        }
    };
    const qint64 ms = Start({1, 1}, {false, false, true});
    EXPECT_LT(ms, 1000);
    ASSERT_GE(stoppedAt, 0);
    EXPECT_LT(b.clock.MonotonicMs() - stoppedAt, 200);  // the wait ended at once

    EXPECT_EQ(b.model.Starts(), 59);
    EXPECT_EQ(b.model.Stops(), 1);
    EXPECT_EQ(Steps(1), 59);
    EXPECT_EQ(p.Instrument, InstrumentState::Stopped);
    // The rows measured are analysed, the HV question still asked, but a
    // stopped link sends nothing: the detectors keep the 831 V of the step.
    EXPECT_GT(p.settings.Hv[1], 0.0f);
    ASSERT_EQ(Questions().size(), 3);
    EXPECT_EQ(b.model.Hv(1), 831.0);
    EXPECT_EQ(b.model.Hv(2), 831.0);
    EXPECT_EQ(DecodePlateauFile(ReadWholeFile(PlateauFile()).bytes).content.table.At(59, 2),
              state.Table.At(59, 2));
    EXPECT_EQ(frame.closes, 1);
}

TEST_F(PlateauScan_, StopJustAfterTheCountingTimeIsNotLost) {
    b.clock.onPump = [&] {
        if (b.model.CountingTime() == 1 && b.model.Starts() == 0 && !b.model.NextOutputAt() &&
            p.Instrument != InstrumentState::Stopped) {
            StopPlateauScan(p);
        }
    };
    Start({1, 0}, {});
    EXPECT_EQ(b.model.Starts(), 0);
    EXPECT_EQ(Steps(1), 0);
}

TEST_F(PlateauScan_, NoTrackChosenAsksNothingMore) {
    frame.tracks = {0, 0};
    StartPlateauMeasurement(session);
    EXPECT_EQ(frame.chooses, 1);
    EXPECT_TRUE(b.op.prompts.isEmpty());
    EXPECT_TRUE(b.port.Written().isEmpty());
    EXPECT_EQ(frame.closes, 0);
}

TEST_F(PlateauScan_, APlateauWindowOutsideTheSpectrumStopsTheScanBeforeAnyCommand) {
    p.settings.PlateauRoiLow[2] = 0;
    Start({0, 1}, {});
    ASSERT_FALSE(b.op.boxes.isEmpty());
    EXPECT_TRUE(b.op.boxes.last().text.startsWith(
        u"Čítací okno pro plato trasy č.2 (kanály 0 až 255) neleží ve spektru"_s));
    EXPECT_TRUE(b.port.Written().isEmpty());
    EXPECT_EQ(p.settings.Hv[2], 650.0f);  // not cleared for a scan that never ran
    EXPECT_EQ(frame.closes, 0);
}

TEST_F(PlateauScan_, UnsavableFileKeepsTheWindowOpen) {
    QDir(b.folder.path()).rmdir(u"PLT"_s);
    p.settings.WorkingPoint[1].EtalonActivity = 0;
    Start({1, 0}, {});
    EXPECT_EQ(b.op.boxes.last().title, u"Chyba"_s);
    EXPECT_EQ(frame.closes, 0);
    EXPECT_EQ(Steps(1), 2);  // still there to be saved with "Ulož"
}

class PlateauQuestions : public PlateauTest {};

TEST_F(PlateauQuestions, CountingTimeFromOneSecondToThreeHours) {
    for (const char16_t* typed : {u"0", u"10801", u"abc", u"0,5", u"10800"}) {
        t.op.TypeNext(QString::fromUtf16(typed));
    }
    EXPECT_EQ(AskCountingTime(P()), 10800);
    ASSERT_EQ(t.op.boxes.size(), 4);
    for (const auto& box : t.op.boxes) {
        EXPECT_EQ(box.text, u"Hodnota t [s] je mino rozsah. Opakujte zadání."_s);
        EXPECT_EQ(box.icon, MessageIcon::Error);
    }
    EXPECT_EQ(t.op.prompts[0].title, u"Čas měření"_s);
    EXPECT_EQ(t.op.prompts[0].prompt, u"čas měření [s]"_s);
    EXPECT_EQ(t.op.prompts[0].defaultText, u"0"_s);

    t.op.TypeNext(u"2,5"_s);  // to the nearest second, a half to the even one
    EXPECT_EQ(AskCountingTime(P()), 2);
    t.op.TypeNext(u"1"_s);
    EXPECT_EQ(AskCountingTime(P()), 1);
    t.op.TypeNext(u""_s);
    EXPECT_EQ(AskCountingTime(P()), std::nullopt);
    EXPECT_EQ(AskCountingTime(P()), std::nullopt);  // closed
}

TEST_F(PlateauQuestions, PlateauFileNameLandsInPlt) {
    QDir(t.folder.path()).mkpath(u"PLT"_s);
    const auto plt = [&](const QString& name) { return t.File(u"PLT/"_s + name); };
    const std::pair<QString, QString> names[] = {
        {u"jaro"_s, u"jaro.PLT"_s},
        {u"a.b"_s, u"a_b.PLT"_s},
        {u"dnes.plt"_s, u"dnes.plt"_s},
    };
    for (const auto& [typed, file] : names) {
        t.op.TypeNext(typed);
        EXPECT_EQ(AskPlateauFilePath(P()), plt(file));
    }
    EXPECT_EQ(t.op.prompts[0].defaultText, u"14030930.plt"_s);
    EXPECT_EQ(t.op.prompts[0].title, u"Jméno souboru"_s);
    EXPECT_EQ(t.op.prompts[0].prompt, u"Zadej jméno souboru, do kterého se uloží plato (-a)"_s);
    EXPECT_FALSE(t.op.prompts[0].masked);

    // A name leaving the folder is refused; an existing file is asked about,
    // and No asks for another name.
    ASSERT_FALSE(WriteFileAtomically(plt(u"old.PLT"_s), "x"));
    t.op.boxes.clear();
    t.op.TypeNext(u"../old"_s);
    t.op.TypeNext(u"old"_s);
    t.op.AnswerNext(false);
    t.op.TypeNext(u"old"_s);
    t.op.AnswerNext(true);
    EXPECT_EQ(AskPlateauFilePath(P()), plt(u"old.PLT"_s));
    ASSERT_EQ(t.op.boxes.size(), 3);
    EXPECT_EQ(t.op.boxes[1].title, u"Pozor ..."_s);
    EXPECT_EQ(t.op.boxes[1].text, u"Soubor s tímto jménem již existuje. Chcete jej přepsat ?"_s);
    EXPECT_EQ(t.op.boxes[1].icon, MessageIcon::Question);

    t.op.TypeNext(std::nullopt);
    EXPECT_TRUE(AskPlateauFilePath(P()).isEmpty());
}

TEST_F(PlateauQuestions, WithoutAnInstrumentCountsAreTheSimulatedSumsTimesHvOver100) {
    P().settings.PortNumber = 0;
    P().settings.WorkingPoint[1].EtalonActivity = 1000.0f;
    P().MeasureTime = 1;
    state.TrackChoice = {1, 0};
    RunPlateauScan(P(), state, sheet);
    // 255 channels of 1..100 each: about 12900 a step, times HV / 100.
    for (int row = 1; row <= 101; ++row) {
        const float hv = state.Table.At(row, 1);
        EXPECT_NEAR(state.Table.At(row, 2) / hv, 128.8f, 128.8f * 0.15f) << row;
    }
    EXPECT_EQ(state.Table.At(101, 1), 1200.0f);
}

}  // namespace
}  // namespace kaven

// STOP and quitting in the real program on a pseudo-terminal with kaven-sim:
// a STOP ends only the START it was pressed in (the next START sends its own
// voltages and measures), and quitting during a run ends it as STOP does,
// its completed repeat evaluated and saved, without a box in the way.

#include "RealFrame.h"

#include "../evaluation/QStringPrinter.h"
#include "ResultsFileBuilder.h"
#include "app/RunTable.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "runs/ResultsFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

constexpr auto kLoaded = 10s;

// The instrument on a pseudo-terminal, recording every frame it takes.
class Instrument {
public:
    explicit Instrument(const QString& record, const QStringList& faults = {}) : record_(record) {
        sim_.start(QStringLiteral(KAVEN_SIM), QStringList{u"--record"_s, record} + faults);
        if (sim_.waitForReadyRead(10000)) {
            device_ = QString::fromLocal8Bit(sim_.readLine()).trimmed();
        }
    }
    ~Instrument() {
        sim_.kill();
        sim_.waitForFinished(3000);
    }
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;

    QString Device() const { return device_; }
    // The frames taken so far, one a line: "L 02 80", "S 00 00", ...
    QStringList Frames() const {
        QFile file(record_);
        if (!file.open(QIODevice::ReadOnly)) {
            return {};
        }
        QStringList frames;
        for (const QByteArray& line : file.readAll().split('\n')) {
            const QString frame = QString::fromLatin1(line).section(u' ', 1);
            if (frame.size() > 1) {
                frames.append(frame);
            }
        }
        return frames;
    }

private:
    QString record_;
    QProcess sim_;
    QString device_;
};

QByteArray Settings640And650() {
    Settings settings;
    settings.PortNumber = 1;
    settings.RowCount = 3;
    settings.Hv = {640, 650};
    return EncodeSettings(settings, {});
}

// A folder whose track 1 holds backgrounds of chamber K1 in rows 1 and 2,
// its port the instrument's device (or the link naming it).
void PrepareSeries(Kaven& kaven, const Instrument& instrument, const QString& timeRepeats,
                   const QString& device = {}) {
    kaven.WriteFile(u"kaven.cfg"_s, Settings640And650());
    kaven.WriteFile(u"porty.ini"_s,
                    (u"1="_s + (device.isEmpty() ? instrument.Device() : device) + u"\r\n"_s).toLocal8Bit());
    QDir(kaven.Home()).mkpath(u"DATA"_s);
    ResultsFileBuilder series(3);
    for (int row = 1; row <= 2; ++row) {
        series.Row(1, row,
                   {{Code, u"POZ"_s}, {Chamber, u"K1        "_s}, {TimeRepeats, timeRepeats}});
    }
    kaven.WriteFile(u"DATA/serie.rad"_s, series.Bytes());
}

bool LoadSeries(Kaven& kaven) {
    kaven.Activate(kaven.MainWindow());
    if (!kaven.WaitActive(kaven.MainWindow(), kLoaded)) {
        return false;
    }
    Keys({u"F3"_s});
    const XWindow dialog = kaven.WaitWindow(u"^Načtení dat programu a výsledků měření$"_s, kLoaded);
    if (!dialog.valid() || !kaven.WaitActive(dialog, kLoaded)) {
        return false;
    }
    Keys({u"ctrl+a"_s});
    Type(kaven.File(u"DATA/serie.rad"_s));
    Keys({u"Return"_s});
    return kaven.WaitNoWindow(u"^Načtení dat"_s, kLoaded);
}

// START (F5): on the first, the results file "beh"; the row chooser taken
// as proposed.
bool PressStart(Kaven& kaven, bool first) {
    // A key pressed while the focus is still on its way back to the main
    // window is lost on a loaded machine: pressed again until the first
    // window of START comes (a second F5 does nothing in it).
    const QString firstWindow = first ? u"^Jméno souboru$"_s : u"^Vykonávané řádky$"_s;
    XWindow shown;
    for (int attempt = 0; attempt < 3 && !shown.valid(); ++attempt) {
        kaven.Activate(kaven.MainWindow());
        kaven.WaitActive(kaven.MainWindow(), kLoaded);
        Keys({u"F5"_s});
        shown = kaven.WaitWindow(firstWindow, 4s);
    }
    if (!shown.valid() || !kaven.WaitActive(shown, kLoaded)) {
        return false;
    }
    if (first) {
        Keys({u"ctrl+a"_s});
        Type(u"beh"_s);
        Keys({u"Return"_s});
    }
    const XWindow chooser = kaven.WaitWindow(u"^Vykonávané řádky$"_s, kLoaded);
    if (!chooser.valid() || !kaven.WaitActive(chooser, kLoaded)) {
        return false;
    }
    Keys({u"alt+s"_s});
    return kaven.WaitNoWindow(u"^Vykonávané řádky$"_s, kLoaded);
}

QStringList JournalEnds(const Kaven& kaven) {
    QStringList ends;
    for (const QByteArray& line : kaven.ReadFile(u"kaven.log"_s).split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.contains(u"START ukončen"_s)) {
            ends.append(text.mid(21));
        }
    }
    return ends;
}

// Answers the notices and the background questions (no) until the journal
// holds `starts` ends of a START.
bool AnswerUntilEnded(Kaven& kaven, int starts) {
    return WaitUntil(
        [&] {
            if (JournalEnds(kaven).size() >= starts) {
                return true;
            }
            const QList<XWindow> asked = kaven.Windows(u"^Dotaz$"_s);
            if (!asked.isEmpty()) {
                kaven.Activate(asked.last());
                Keys({u"Escape"_s});  // returns once the program has it
                return false;
            }
            for (const XWindow& notice : kaven.Windows(u"^$"_s)) {
                if (ClientGeometry(notice).width() > 300) {
                    kaven.Activate(notice);
                    Keys({u"Escape"_s});
                }
            }
            return false;
        },
        40s);
}

QString Cell(const ResultsFileContent& saved, int row, int column) {
    return saved.rows[1].value(row - 1).value(column - 1);
}

TEST(StopAndQuit, AStopEndsOnlyItsStartAndTheNextSendsItsOwnVoltages) {
    Kaven kaven;
    const Instrument instrument(kaven.File(u"frames.txt"_s));
    ASSERT_FALSE(instrument.Device().isEmpty());
    PrepareSeries(kaven, instrument, u"2/2"_s);
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    ASSERT_TRUE(LoadSeries(kaven)) << kaven.Describe().toStdString();
    ASSERT_TRUE(PressStart(kaven, true)) << kaven.Describe().toStdString();
    // STOP ("Stop měření", F6) while the second repeat counts
    ASSERT_TRUE(WaitUntil([&] { return instrument.Frames().count(u"S 00 00"_s) == 2; }, 20s))
        << instrument.Frames().join(u' ').toStdString() << kaven.Describe().toStdString();
    kaven.Activate(kaven.MainWindow());
    Keys({u"F6"_s});
    ASSERT_TRUE(AnswerUntilEnded(kaven, 1)) << kaven.Describe().toStdString();
    EXPECT_EQ(JournalEnds(kaven), QStringList{u"START ukončen: zastaven (STOP)"_s});
    const qsizetype framesOfTheFirst = instrument.Frames().size();

    ASSERT_TRUE(PressStart(kaven, false)) << kaven.Describe().toStdString();
    ASSERT_TRUE(AnswerUntilEnded(kaven, 2)) << kaven.Describe().toStdString();
    KeepScreenshot(Screenshot(), u"stop-then-start"_s);
    EXPECT_EQ(JournalEnds(kaven).value(1), u"START ukončen: dokončen"_s);
    // the second START's own voltages first (640 V, 650 V), then its repeats
    const QStringList second = instrument.Frames().mid(framesOfTheFirst);
    ASSERT_GE(second.size(), 2) << instrument.Frames().join(u' ').toStdString();
    EXPECT_EQ(second.mid(0, 2), (QStringList{u"L 02 80"_s, u"P 02 8a"_s}));
    EXPECT_EQ(second.count(u"S 00 00"_s), 2);

    const ResultsFileContent saved = DecodeResultsFile(kaven.ReadFile(u"DATA/beh.RAD"_s));
    // row 1: its first repeat only; row 2: both
    EXPECT_TRUE(Cell(saved, 1, BackgroundCounts).endsWith(u"/2"_s))
        << Cell(saved, 1, BackgroundCounts).toStdString();
    EXPECT_FALSE(Cell(saved, 1, N1).isEmpty());
    EXPECT_TRUE(Cell(saved, 1, N2).isEmpty());
    EXPECT_TRUE(Cell(saved, 2, BackgroundCounts).endsWith(u"/4"_s))
        << Cell(saved, 2, BackgroundCounts).toStdString();
    EXPECT_FALSE(Cell(saved, 2, N2).isEmpty());
    EXPECT_TRUE(kaven.Quit()) << kaven.Describe().toStdString();
}

TEST(StopAndQuit, QuittingDuringARunEvaluatesItsCompletedRepeatAndEnds) {
    Kaven kaven;
    const Instrument instrument(kaven.File(u"frames.txt"_s));
    ASSERT_FALSE(instrument.Device().isEmpty());
    PrepareSeries(kaven, instrument, u"3/3"_s);
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    ASSERT_TRUE(LoadSeries(kaven)) << kaven.Describe().toStdString();
    ASSERT_TRUE(PressStart(kaven, true)) << kaven.Describe().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return instrument.Frames().count(u"S 00 00"_s) == 2; }, 20s))
        << instrument.Frames().join(u' ').toStdString() << kaven.Describe().toStdString();

    kaven.Activate(kaven.MainWindow());
    Keys({u"alt+F4"_s});
    const XWindow question = kaven.WaitWindow(u"^Otázka$"_s, kLoaded);
    ASSERT_TRUE(question.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitActive(question, kLoaded));
    Keys({u"y"_s});
    if (!kaven.WaitExit(2s)) {
        Keys({u"a"_s});
    }
    // no notice and no question holds the program up
    ASSERT_EQ(kaven.WaitExit(kLoaded), 0) << kaven.Describe().toStdString();
    EXPECT_EQ(JournalEnds(kaven), QStringList{u"START ukončen: zastaven (STOP)"_s});
    EXPECT_TRUE(instrument.Frames()
                    .mid(instrument.Frames().lastIndexOf(u"S 00 00"_s))
                    .contains(u"H 00 00"_s));
    const ResultsFileContent saved = DecodeResultsFile(kaven.ReadFile(u"DATA/beh.RAD"_s));
    // the first repeat's counts over its time, evaluated as after STOP
    EXPECT_EQ(Cell(saved, 1, BackgroundCounts), Cell(saved, 1, N1) + u"/3"_s);
    EXPECT_FALSE(Cell(saved, 1, N1).isEmpty());
    EXPECT_TRUE(Cell(saved, 1, N2).isEmpty());
    EXPECT_FALSE(Cell(saved, 1, StartTime).isEmpty());
    EXPECT_TRUE(Cell(saved, 2, BackgroundCounts).isEmpty());
}

// The adapter pulled out half way through the first repeat: the box comes
// at once, the START ends as an error and the row keeps what it had.
TEST(StopAndQuit, AnAdapterPulledWhileCountingEndsTheStartWithTheBoxAtOnce) {
    Kaven kaven;
    const QString link = kaven.File(u"adapter"_s);
    const Instrument instrument(kaven.File(u"frames.txt"_s),
                                {u"--fault"_s, u"vanish-counting:1"_s, u"--link"_s, link});
    ASSERT_FALSE(instrument.Device().isEmpty());
    PrepareSeries(kaven, instrument, u"6/2"_s, link);
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    ASSERT_TRUE(LoadSeries(kaven)) << kaven.Describe().toStdString();
    ASSERT_TRUE(PressStart(kaven, true)) << kaven.Describe().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return instrument.Frames().contains(u"S 00 00"_s); }, 20s))
        << instrument.Frames().join(u' ').toStdString() << kaven.Describe().toStdString();
    QElapsedTimer sinceStart;
    sinceStart.start();
    // pulled 3 s into the counting; the box within 2 s of it, not 6 s + 30 s on
    const XWindow box = kaven.WaitWindow(u"^Chyba$"_s, 8s);
    ASSERT_TRUE(box.valid()) << kaven.Describe().toStdString();
    EXPECT_LT(sinceStart.elapsed(), 3000 + 2000 + 1000);
    KeepScreenshot(Screenshot(), u"adapter-pulled-box"_s);
    kaven.Activate(box);
    Keys({u"Return"_s});
    ASSERT_TRUE(AnswerUntilEnded(kaven, 1)) << kaven.Describe().toStdString();
    EXPECT_EQ(JournalEnds(kaven), QStringList{u"START ukončen: chyba, port přístroje ztracen"_s});
    const ResultsFileContent saved = DecodeResultsFile(kaven.ReadFile(u"DATA/beh.RAD"_s));
    EXPECT_EQ(Cell(saved, 1, Code), u"POZ"_s);
    EXPECT_TRUE(Cell(saved, 1, BackgroundCounts).isEmpty()) << Cell(saved, 1, BackgroundCounts).toStdString();
    EXPECT_TRUE(Cell(saved, 1, N1).isEmpty());
    EXPECT_TRUE(Cell(saved, 1, StartTime).isEmpty());
    ASSERT_TRUE(WaitScreenStill());
    KeepScreenshot(Screenshot(), u"adapter-pulled-after"_s);
    EXPECT_TRUE(kaven.Quit()) << kaven.Describe().toStdString();
}

}  // namespace
}  // namespace kaven::realframe

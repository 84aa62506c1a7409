// A START in the real program on the simulated instrument: while it runs the
// toolbar shows where it stands and the rows being measured are framed in
// both run tables; once the operator has answered the notices, both are gone.

#include "RealFrame.h"

#include "app/RunTable.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "runs/ResultsFile.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

// The colour of the frame around a row being measured.
int FramePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(0, 0, 128)) {
                ++count;
            }
        }
    }
    return count;
}

// Text and bars in the toolbar's free room, right of the buttons.
int DarkPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 90) {
                ++count;
            }
        }
    }
    return count;
}

// The heights of the lines of text in an image: runs of rows with black
// pixels, apart by at least one row without.
QList<int> TextLines(const QImage& image) {
    QList<int> lines;
    bool inLine = false;
    for (int y = 0; y < image.height(); ++y) {
        bool dark = false;
        for (int x = 0; x < image.width() && !dark; ++x) {
            dark = qGray(image.pixel(x, y)) < 50;  // text, not the bars' outlines
        }
        if (dark && !inLine) {
            lines.append(0);
        }
        if (dark) {
            ++lines.last();
        }
        inLine = dark;
    }
    return lines;
}

// Processor seconds the process has used so far, from /proc.
double CpuSeconds(const QString& pid) {
    QFile stat(u"/proc/"_s + pid + u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly)) {
        return 0.0;
    }
    const QByteArray text = stat.readAll();
    // The fields after the command name in parentheses; utime and stime are
    // the 14th and 15th of the line.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) {
        return 0.0;
    }
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) / ticks;
}

TEST(RunProgress, TheToolbarShowsTheStartAndTheMeasuredRowsAreFramedUntilTheyAreDone) {
    QProcess instrument;
    instrument.start(QStringLiteral(KAVEN_SIM), {u"--rates"_s, u"2.5,1.8"_s});
    ASSERT_TRUE(instrument.waitForReadyRead(10000));
    qputenv("KAVEN_COM1", instrument.readLine().trimmed());

    Kaven kaven;
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, "[FRM_hlavni WINDOWSTATE]\r\n 0\r\n");
    Settings settings;
    settings.PortNumber = 1;
    settings.Hv[1] = 650;  // a working point: a START at 0 V would ask first
    settings.Hv[2] = 650;
    kaven.WriteFile(u"kaven.cfg"_s, EncodeSettings(settings, {}));
    QDir(kaven.Home()).mkpath(u"DATA"_s);
    PerTrack<RunTable> tables{RunTable(1), RunTable(2)};
    for (const int t : {1, 2}) {
        tables[t].Create(10);
        tables[t].SetCell(1, Code, u"POZ"_s);
        tables[t].SetCell(1, Chamber, u"K1        "_s);
        tables[t].SetCell(1, TimeRepeats, u"8/2"_s);
    }
    const QString series = QDir(kaven.File(u"DATA"_s)).filePath(u"serie.RAD"_s);
    kaven.WriteFile(u"DATA/serie.RAD"_s, EncodeResultsFile(tables));

    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    const QRect client = ClientGeometry(kaven.MainWindow());
    // The toolbar's free room: right of the ten buttons, left of the link pictures.
    const double scale = Desktop::Scale();
    const QRect room(client.left() + client.width() / 2, client.top() + qRound(24 * scale),
                     client.width() / 2 - qRound(40 * scale), qRound(56 * scale));
    const int idle = DarkPixels(Screenshot(room));

    Keys({u"F3"_s});
    const XWindow open = kaven.WaitWindow(u"^Načtení dat"_s);
    ASSERT_TRUE(open.valid() && kaven.WaitActive(open)) << kaven.Describe().toStdString();
    Keys({u"ctrl+a"_s});
    Type(series);
    Keys({u"Return"_s});
    ASSERT_TRUE(kaven.WaitNoWindow(u"^Načtení dat"_s)) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.Activate(kaven.MainWindow()));

    Keys({u"F5"_s});
    const XWindow name = kaven.WaitWindow(u"^Jméno souboru$"_s);
    ASSERT_TRUE(name.valid() && kaven.WaitActive(name)) << kaven.Describe().toStdString();
    Keys({u"ctrl+a"_s});
    Type(u"zkouska"_s);
    Keys({u"Return"_s});
    const XWindow chooser = kaven.WaitWindow(u"^Vykonávané řádky$"_s);
    ASSERT_TRUE(chooser.valid() && kaven.WaitActive(chooser)) << kaven.Describe().toStdString();
    Keys({u"alt+s"_s});
    ASSERT_TRUE(kaven.WaitNoWindow(u"^Vykonávané řádky$"_s)) << kaven.Describe().toStdString();

    // In the first repeat: the HV has settled, the counting goes on, the
    // rows are framed and the toolbar shows where the run stands.
    ASSERT_TRUE(WaitUntil(
        [&] { return FramePixels(Screenshot(client)) > 2000 && DarkPixels(Screenshot(room)) > idle + 300; },
        15s))
        << kaven.Describe().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return TextLines(Screenshot(room)).size() == 2; }, 3s));
    const QImage running = Screenshot(client);
    KeepScreenshot(running, u"run-progress-running"_s);
    EXPECT_GT(FramePixels(running), 2000) << "no framed rows";
    EXPECT_GT(DarkPixels(Screenshot(room)), idle + 300) << "no progress in the toolbar";
    // Where the run stands above, the two bars below, each on one line.
    KeepScreenshot(Screenshot(room), u"run-progress-panel"_s);
    // The bars' text in a smaller font than the bold line above: one line
    // of it is lower than that line, two lines (a wrapped text) are not.
    const QList<int> lines = TextLines(Screenshot(room));
    ASSERT_EQ(lines.size(), 2) << "the panel's texts are not two lines";
    EXPECT_LE(lines[1], lines[0]) << "the bars' text wraps";

    // The panel's tick and the framed rows cost the waiting program next to nothing.
    const QString pid = Tool(u"xdotool"_s, {u"getwindowpid"_s, kaven.MainWindow().id}).trimmed();
    const double cpu0 = CpuSeconds(pid);
    // Not a wait for anything: the span over which the share is measured.
    QThread::msleep(8000);
    const double share = 100.0 * (CpuSeconds(pid) - cpu0) / 8.0;
    std::printf("kaven CPU while a START counts: %.2f %%\n", share);
    EXPECT_LT(share, 2.0);

    // The notices and the background questions, answered as they come.
    int questions = 0;
    const bool answered = WaitUntil(
        [&] {
            const QList<XWindow> asked = kaven.Windows(u"^Dotaz$"_s);
            if (!asked.isEmpty()) {
                kaven.Activate(asked.last());
                Keys({u"Escape"_s});  // returns once the program has it
                ++questions;
                return false;
            }
            for (const XWindow& notice : kaven.Windows(u"^$"_s)) {
                if (ClientGeometry(notice).width() > 300) {
                    kaven.Activate(notice);
                    Keys({u"Escape"_s});
                    return false;
                }
            }
            return questions >= 2;
        },
        60s);
    ASSERT_TRUE(answered) << kaven.Describe().toStdString();
    ASSERT_TRUE(WaitUntil([&] { return kaven.Windows(u"^(Dotaz)?$"_s).isEmpty(); }, 5s));
    // The frames and the panel go once the run has ended.
    WaitUntil([&] { return FramePixels(Screenshot(client)) == 0 && DarkPixels(Screenshot(room)) < idle + 100; },
              5s);
    const QImage after = Screenshot(client);
    KeepScreenshot(after, u"run-progress-ended"_s);
    EXPECT_EQ(FramePixels(after), 0) << "the rows are still framed";
    EXPECT_LT(DarkPixels(Screenshot(room)), idle + 100) << "the progress is still shown";
    const ResultsFileContent saved = DecodeResultsFile(kaven.ReadFile(u"DATA/zkouska.RAD"_s));
    ASSERT_FALSE(saved.rows[2].isEmpty());
    EXPECT_TRUE(saved.rows[1][0].value(BackgroundCounts - 1).endsWith(u"/16"_s));
    EXPECT_TRUE(saved.rows[2][0].value(BackgroundCounts - 1).endsWith(u"/16"_s));

    EXPECT_TRUE(kaven.Quit()) << kaven.Describe().toStdString();
    instrument.kill();
    instrument.waitForFinished(2000);
}

}  // namespace
}  // namespace kaven::realframe

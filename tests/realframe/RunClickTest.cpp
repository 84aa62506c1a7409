// The run tables while a run is in progress on the simulated instrument.

#include "RealFrame.h"

#include "app/Placement.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

TEST(Run, ASingleClickDuringARunDoesNotMoveTheCurrentCell) {
    Kaven kaven(false);
    QProcess copy;
    copy.start(u"cp"_s, {u"-a"_s, QStringLiteral(KAVEN_DEMO_FOLDER) + u"/."_s, kaven.Home()});
    ASSERT_TRUE(copy.waitForFinished(5000) && copy.exitCode() == 0);
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(0, 0, 0, 15360, 10800));
    // The demo folder's port 1 is the simulated instrument.
    QProcess instrument;
    instrument.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
    instrument.start(QStringLiteral(KAVEN_SIM), {});
    ASSERT_TRUE(instrument.waitForReadyRead(10000));
    qputenv("KAVEN_COM1", instrument.readLine().trimmed());
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
    qunsetenv("KAVEN_COM1");
    const QPoint client = ClientGeometry(kaven.MainWindow()).topLeft();

    // "Načti" on the toolbar: the demo series, which the run then saves into.
    Click(client + QPoint(419, 53));
    const XWindow load = kaven.WaitWindow(u"^Načtení dat programu a výsledků měření$"_s);
    ASSERT_TRUE(load.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitActive(load));
    Keys({u"ctrl+a"_s});
    Type(kaven.File(u"DATA/DEMO.RAD"_s));
    Keys({u"Return"_s});
    ASSERT_TRUE(kaven.WaitNoWindow(u"^Načtení dat"_s));
    Keys({u"F5"_s});  // "Start měření"
    const XWindow chooser = kaven.WaitWindow(u"^Vykonávané řádky$"_s);
    ASSERT_TRUE(chooser.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitActive(chooser));
    Keys({u"alt+s"_s});
    ASSERT_TRUE(kaven.WaitNoWindow(u"^Vykonávané řádky$"_s));
    ASSERT_TRUE(kaven.WaitActive(kaven.MainWindow()));

    // Track 1's table, below its header row: the current cell is marked there,
    // and the measured row framed once the run has begun.
    const QRect table(client.x() + 30, client.y() + 150, 600, 200);
    ASSERT_TRUE(WaitUntil(
        [&] {
            const QImage now = Screenshot(table);
            int framed = 0;
            for (int y = 0; y < now.height(); ++y) {
                for (int x = 0; x < now.width(); ++x) {
                    framed += now.pixel(x, y) == qRgb(0, 0, 128) ? 1 : 0;
                }
            }
            return framed > 500;
        },
        10s))
        << "the run did not begin";
    ASSERT_TRUE(WaitScreenStill(table));
    const QImage before = Screenshot(table);
    KeepScreenshot(Screenshot(), u"run-before-click"_s);
    Click(client + QPoint(300, 230));  // row 3, "Popis"; returns once the program has it
    ASSERT_TRUE(WaitScreenStill(table));
    KeepScreenshot(Screenshot(), u"run-after-click"_s);
    EXPECT_TRUE(Screenshot(table) == before) << "the click moved the current cell";
    instrument.kill();
    instrument.waitForFinished(2000);
}

}  // namespace
}  // namespace kaven::realframe

// The plateau window's "Tisk" against a print system of the test's own: the
// chart the print system took comes out as a page, a refused one is said.

#include "printing/ui/ProgramPrinter.h"

#include "PrivatePrintSystem.h"
#include "TestProgram.h"
#include "plateau/ui/Napeti.h"

#include <QProcess>

#if KAVEN_WITH_CUPS
#include <cups/cups.h>
#endif

#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kaven {
namespace {

int PageCount(const QString& pdf) {
    QProcess info;
    info.start(u"pdfinfo"_s, {pdf});
    info.waitForFinished(30000);
    const QString said = QString::fromUtf8(info.readAllStandardOutput());
    const qsizetype at = said.indexOf(u"Pages:"_s);
    return at < 0 ? -1 : said.mid(at + 6).section(u'\n', 0, 0).trimmed().toInt();
}

TEST(PlateauPrintQueue, TheTakenChartComesOutTheRefusedOneIsSaid) {
    PrivatePrintSystem system;
    QString why;
    if (!system.Start(&why)) {
        std::printf("no print system of the test's own: %s\n", why.toUtf8().constData());
        GTEST_SKIP() << why.toStdString();
    }
    qputenv("CUPS_SERVER", system.Server().toUtf8());
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");
#if KAVEN_WITH_CUPS
    // The print system's library keeps the server it first used in this
    // process; the tests before may have used the system's.
    cupsSetServer(system.Server().toUtf8().constData());
#endif
    TestProgram p;
    PlateauState state;
    Napeti window(*p, state);
    ProgramPrinter printer;
    window.SetPrinter(&printer);
    window.SetTrackChooser([](PerTrack<int>& choice) { choice = {1, 0}; });

    window.RunCommand(u"tisk"_s);
    EXPECT_TRUE(p.op.boxes.isEmpty());
    ASSERT_TRUE(system.WaitPrinted(1, 30s)) << system.Log().toStdString();
    EXPECT_EQ(PageCount(system.Printed().back()), 1);

    ASSERT_TRUE(system.Reject());
    window.RunCommand(u"tisk"_s);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].title, u"Chyba"_s);
    EXPECT_EQ(p.op.boxes[0].text,
              u"Graf se nepodařilo vytisknout.\rTiskárna PDF nepřijímá tiskové úlohy."_s);
    EXPECT_EQ(system.PendingJobs(), QString());
    qunsetenv("CUPS_SERVER");
#if KAVEN_WITH_CUPS
    cupsSetServer(nullptr);
#endif
}

}  // namespace
}  // namespace kaven

// "Tisk výsledků" in the real program against a print system of the test's
// own: a job the print system took comes out as a page that names the
// results file, a refused one is said, and a scheduler that comes back
// prints the next job.

#include "PrivatePrintSystem.h"
#include "RealFrame.h"
#include "app/RunTable.h"
#include "base/PerTrack.h"
#include "runs/ResultsFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

// The box that says "Výsledky jsou vytištěny." has no title of its own: the
// window manager shows the program's name, and its X name is empty.
const QString kPrinted = u"^$"_s;
const QString kFailed = u"^Chyba$"_s;

class Printing : public testing::Test {
protected:
    void SetUp() override {
        QString why;
        if (!system.Start(&why)) {
            std::printf("no print system of the test's own: %s\n", why.toUtf8().constData());
            GTEST_SKIP() << why.toStdString();
        }
        // The program reaches the test's scheduler, and only that one.
        qputenv("CUPS_SERVER", system.Server().toUtf8());
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
    }
    void TearDown() override { qunsetenv("CUPS_SERVER"); }

    // Loads a results file of one water sample through "Načíst soubor" (F3).
    void StartWithResults() {
        PerTrack<RunTable> tables{RunTable(1), RunTable(2)};
        tables[1].Create(4);
        tables[2].Create(4);
        tables[1].SetCell(2, Code, u"VZO"_s);
        tables[1].SetCell(2, SampleNo, u"Studna 7"_s);
        ASSERT_TRUE(QDir(kaven.Home()).mkpath(u"DATA"_s));
        kaven.WriteFile(u"DATA/voda.rad"_s, EncodeResultsFile(tables));
        kaven.WriteFile(u"MDI_KAVEN.INI"_s, "[FRM_hlavni WINDOWSTATE]\r\n 2\r\n");
        ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
        Keys({u"F3"_s});
        const XWindow open = kaven.WaitWindow(u"^Načtení dat programu"_s);
        ASSERT_TRUE(open.valid()) << kaven.Describe().toStdString();
        ASSERT_TRUE(kaven.WaitActive(open));
        Type(kaven.File(u"DATA/voda.rad"_s));
        Keys({u"Return"_s});
        ASSERT_TRUE(kaven.WaitNoWindow(u"^Načtení dat programu"_s));
        ASSERT_TRUE(kaven.WaitActive(kaven.MainWindow()));
    }

    // "Tisk výsledků" (Ctrl+T), "Trasa 1", and the box that answers; the
    // picture of the box is kept as `shot`.
    XWindow PrintTrack1(const QString& answer, const QString& shot) {
        Keys({u"ctrl+t"_s});
        const XWindow dialog = kaven.WaitWindow(u"^Tisk výsledků$"_s);
        if (!dialog.valid() || !kaven.WaitActive(dialog)) {
            return {};
        }
        Keys({u"alt+1"_s});
        const XWindow box = kaven.WaitWindow(answer, 20s);
        if (box.valid()) {
            kaven.WaitSettled(box);
            KeepScreenshot(Screenshot(FrameGeometry(box)), shot);
        }
        return box;
    }

    // Answers the box; after a failure the print dialog is still open and
    // is closed too.
    void Dismiss(const QString& box, bool dialogOpen) {
        Keys({u"Return"_s});
        ASSERT_TRUE(kaven.WaitNoWindow(box)) << kaven.Describe().toStdString();
        if (dialogOpen) {
            const XWindow dialog = kaven.WaitWindow(u"^Tisk výsledků$"_s);
            ASSERT_TRUE(kaven.WaitActive(dialog)) << kaven.Describe().toStdString();
            Keys({u"alt+z"_s});
        }
        ASSERT_TRUE(kaven.WaitNoWindow(u"^Tisk výsledků$"_s)) << kaven.Describe().toStdString();
    }

    QString PrintedText(const QString& path) const {
        return Tool(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    }

    PrivatePrintSystem system;
    Kaven kaven;
};

TEST_F(Printing, TheTakenJobComesOutNamingTheResultsFileTheRefusedOneIsSaid) {
    StartWithResults();
    // The plateau window, maximised, adds its own name to the main window's
    // title; the printout names the results file all the same.
    Keys({u"ctrl+v"_s});
    ASSERT_TRUE(WaitUntil(
        [&] { return WindowName(kaven.MainWindow()).contains(u"Měření pracovního bodu"_s); }, 5s))
        << WindowName(kaven.MainWindow()).toStdString();

    ASSERT_TRUE(PrintTrack1(kPrinted, u"print-taken"_s).valid()) << kaven.Describe().toStdString();
    Dismiss(kPrinted, false);
    ASSERT_TRUE(system.WaitPrinted(1, 30s)) << system.Log().toStdString();
    const QString page = PrintedText(system.Printed().back());
    EXPECT_TRUE(page.contains(u"KAVEN ["_s + kaven.File(u"DATA/voda.rad"_s).toUpper() + u']'))
        << page.toStdString();
    EXPECT_FALSE(page.contains(u"pracovního"_s)) << page.toStdString();
    EXPECT_TRUE(page.contains(u"Studna 7"_s)) << page.toStdString();

    // "Volba tiskárny" chooses the printer of the prints that follow.
    Keys({u"alt+s"_s, u"v"_s});
    const XWindow setUp = kaven.WaitWindow(u"^Volba tiskárny$"_s);
    ASSERT_TRUE(setUp.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitSettled(setUp));
    KeepScreenshot(Screenshot(FrameGeometry(setUp)), u"printer-setup"_s);
    Keys({u"Escape"_s});
    ASSERT_TRUE(kaven.WaitNoWindow(u"^Volba tiskárny$"_s)) << kaven.Describe().toStdString();

    ASSERT_TRUE(system.Reject());
    ASSERT_TRUE(PrintTrack1(kFailed, u"print-refused"_s).valid()) << kaven.Describe().toStdString();
    Dismiss(kFailed, true);
    EXPECT_EQ(system.PendingJobs(), QString());
    EXPECT_EQ(system.Printed().size(), 1);
    ASSERT_TRUE(kaven.Quit()) << kaven.Describe().toStdString();
}

TEST_F(Printing, AfterTheSchedulerStoppedAndCameBackTheNextPrintPrints) {
    StartWithResults();
    ASSERT_TRUE(PrintTrack1(kPrinted, u"print-before-stop"_s).valid())
        << kaven.Describe().toStdString();
    Dismiss(kPrinted, false);
    ASSERT_TRUE(system.WaitPrinted(1, 30s)) << system.Log().toStdString();

    ASSERT_TRUE(system.Stop());
    ASSERT_TRUE(PrintTrack1(kFailed, u"print-scheduler-down"_s).valid())
        << kaven.Describe().toStdString();
    Dismiss(kFailed, true);

    QString why;
    ASSERT_TRUE(system.Start(&why)) << why.toStdString();
    ASSERT_TRUE(PrintTrack1(kPrinted, u"print-scheduler-back"_s).valid())
        << kaven.Describe().toStdString();
    Dismiss(kPrinted, false);
    ASSERT_TRUE(system.WaitPrinted(2, 30s)) << system.Log().toStdString();
    ASSERT_TRUE(kaven.Quit()) << kaven.Describe().toStdString();
}

}  // namespace
}  // namespace kaven::realframe

// The main window's bars in the real frame: "O programu" at the right end of
// the menu bar, also beside the buttons of a maximised child window, the
// access key O shared by "Okna" and "O programu", and the status bar's date.

#include "RealFrame.h"

#include <QDateTime>

#include "app/Placement.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

// Pixels dark enough to be text in a part of the main window's client area.
int TextPixels(const Kaven& kaven, const QRect& part) {
    const QImage image = Screenshot(part.translated(ClientGeometry(kaven.MainWindow()).topLeft()));
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
    }
    return dark;
}

void StartNormal(Kaven& kaven) {
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(0, 0, 0, 12000, 9000));
    ASSERT_TRUE(kaven.Start()) << kaven.Describe().toStdString();
}

TEST(MenuBar, AboutStaysAtTheRightEndBesideAMaximisedChildsButtons) {
    Kaven kaven;
    StartNormal(kaven);
    const int width = ClientGeometry(kaven.MainWindow()).width();
    // The text of "O programu" in the last 160 pixels of the bar, left of
    // the corner where a maximised child's buttons go.
    const QRect rightEnd(width - 160, 2, 90, 16);
    KeepScreenshot(Screenshot(), u"menubar-normal"_s);
    EXPECT_GT(TextPixels(kaven, rightEnd), 20);
    // "Pracovní body" opens the plateau window maximised: its caption joins
    // the main window's and its buttons come into the menu bar.
    Keys({u"ctrl+v"_s});
    ASSERT_TRUE(WaitUntil(
        [&] { return WindowName(kaven.MainWindow()).contains(u"Měření pracovního bodu"_s); }, 3s))
        << kaven.Describe().toStdString();
    ASSERT_TRUE(ProgramCaughtUp());
    KeepScreenshot(Screenshot(), u"menubar-plateau-maximised"_s);
    EXPECT_GT(TextPixels(kaven, rightEnd), 20) << "\"O programu\" is gone";
}

TEST(MenuBar, AltOOpensOknaFirstAndOProgramuNext) {
    Kaven kaven;
    StartNormal(kaven);
    Keys({u"alt+o"_s});
    ASSERT_TRUE(kaven.WaitMenu(true)) << "\"Okna\" did not open\n"
                                      << kaven.Describe().toStdString();
    KeepScreenshot(Screenshot(), u"menubar-alt-o-first"_s);
    EXPECT_TRUE(kaven.Windows(u"^O programu"_s).isEmpty());
    Keys({u"alt+o"_s});
    const XWindow about = kaven.WaitWindow(u"^O programu"_s);
    ASSERT_TRUE(about.valid()) << "\"O programu\" did not open\n" << kaven.Describe().toStdString();
    KeepScreenshot(Screenshot(), u"menubar-alt-o-next"_s);
}

// The date panel shows the lab's date (dd.mm.yyyy) whatever the language of
// the machine: the same picture in each.
TEST(StatusBar, TheDateIsTheSameInEveryLanguage) {
    QList<QImage> dates;
    // The clock stands beside the date: the three pictures are taken within
    // one minute, or all again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QString minute = QDateTime::currentDateTime().toString(u"yyyyMMddhhmm"_s);
        dates.clear();
        for (const QString& language : {u"C.UTF-8"_s, u"en_US.UTF-8"_s, u"cs_CZ.UTF-8"_s}) {
            SCOPED_TRACE(language.toStdString());
            Kaven kaven;
            kaven.SetEnvironment(u"LC_ALL"_s, language);
            kaven.SetEnvironment(u"LANG"_s, language);
            StartNormal(kaven);
            // Panel 3, left of the two link indicators at the bar's right end.
            const QRect client = ClientGeometry(kaven.MainWindow());
            const QRect date(client.width() - 210, client.height() - 20, 110, 18);
            KeepScreenshot(Screenshot(), u"statusbar-date-"_s + language);
            dates.append(Screenshot(date.translated(client.topLeft())));
            EXPECT_GT(TextPixels(kaven, date), 20);
        }
        if (QDateTime::currentDateTime().toString(u"yyyyMMddhhmm"_s) == minute) {
            break;
        }
    }
    EXPECT_TRUE(dates[0] == dates[1]) << "C and English differ";
    EXPECT_TRUE(dates[0] == dates[2]) << "C and Czech differ";
}

}  // namespace
}  // namespace kaven::realframe

// Boxes that open while the program starts: the splash, which stays above
// every window for its two seconds, never hides them.

#include "RealFrame.h"

#include "app/Placement.h"

#include <QDir>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven::realframe {
namespace {

// The program's windows from the bottom of the stack to its top, as the
// window manager keeps them.
QStringList Stacking() {
    const QString line = Tool(u"xprop"_s, {u"-root"_s, u"_NET_CLIENT_LIST_STACKING"_s});
    QStringList ids;
    const qsizetype at = line.indexOf(u'#');
    if (at < 0) {
        return ids;
    }
    for (const QString& hex : line.mid(at + 1).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qulonglong id = hex.trimmed().toULongLong(&ok, 16);
        if (ok) {
            ids.append(QString::number(id));
        }
    }
    return ids;
}

bool IsSplash(const XWindow& window) {
    return Property(window, u"_NET_WM_WINDOW_TYPE"_s).contains(u"SPLASH"_s);
}

struct StartupBox {
    const char* name;
    bool withChambers;
    std::function<void(const Kaven&)> prepare;
    QString title;
};

void PrintTo(const StartupBox& box, std::ostream* out) { *out << box.name; }

class StartupBoxes : public testing::TestWithParam<StartupBox> {};

TEST_P(StartupBoxes, AreShownAboveEverythingAndAnsweredByReturn) {
    const StartupBox& param = GetParam();
    Kaven kaven(param.withChambers);
    kaven.WriteFile(u"MDI_KAVEN.INI"_s, FormatPlacement(0, 0, 0, 15360, 10800));
    param.prepare(kaven);
    ASSERT_TRUE(kaven.Launch()) << kaven.Describe().toStdString();
    const QString title = u'^' + QRegularExpression::escape(param.title) + u'$';
    const XWindow box = kaven.WaitWindow(title, 10s);
    ASSERT_TRUE(box.valid()) << kaven.Describe().toStdString();
    ASSERT_TRUE(kaven.WaitSettled(box));
    ASSERT_TRUE(ProgramCaughtUp());  // well inside the splash's two seconds
    // Nothing of the program lies above the box while it waits for an answer.
    const QStringList stack = Stacking();
    const qsizetype boxAt = stack.indexOf(box.id);
    ASSERT_GE(boxAt, 0) << stack.join(u' ').toStdString();
    for (const XWindow& window : kaven.Windows(QString())) {
        EXPECT_FALSE(IsSplash(window)) << "the splash is still shown";
        const qsizetype at = stack.indexOf(window.id);
        EXPECT_LE(at, boxAt) << WindowName(window).toStdString() << " lies above the box";
    }
    KeepScreenshot(Screenshot(), u"startup-box-"_s + QString::fromLatin1(param.name));
    ASSERT_TRUE(kaven.WaitActive(box)) << kaven.Describe().toStdString();
    Keys({u"Return"_s});
    ASSERT_TRUE(kaven.WaitNoWindow(title)) << kaven.Describe().toStdString();
    EXPECT_TRUE(kaven.Running());
}

INSTANTIATE_TEST_SUITE_P(
    Startup, StartupBoxes,
    testing::Values(
        StartupBox{"NoChambers", false, [](const Kaven&) {}, u"Pozor..."_s},
        StartupBox{"UnreadableSettings", true,
                   [](const Kaven& kaven) { QDir().mkpath(kaven.File(u"kaven.cfg"_s)); },
                   u"Chyba"_s}),
    [](const testing::TestParamInfo<StartupBox>& case_) { return std::string(case_.param.name); });

}  // namespace
}  // namespace kaven::realframe

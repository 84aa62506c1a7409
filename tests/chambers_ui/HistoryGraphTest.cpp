/*
 * Drives the history graph window as a user would: histories are written with the real append
 * functions into a temporary program folder, shown in an MDI area, then clicked or typed at. The
 * checks compare the list, the chart's points and the labels under them. Efficiency entry j
 * usually holds 0.01 * j, so a charted value tells which entry it came from, and an expected
 * window can be written as a run of entry numbers. Messages to the user collect in p.op.boxes,
 * where tests check their text or that there were none.
 */
#include "chambers/ui/HistoryGraph.h"

#include "TestProgram.h"
#include "base/NumberFormat.h"
#include "chambers/HistoryFile.h"
#include "widgets/Chart.h"

#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QMdiArea>
#include <QTest>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Gives 16 characters, exactly the width of the stored date field, so the text is read back
// without padding: entry 2 is "02.01.2026 08:00".
QString DateOf(int entry) {
    return u"%1.01.2026 08:00"_s.arg(entry, 2, 10, QChar(u'0'));
}

// History graphs over histories written in a temporary program folder, in a
// main window's area.
class HistoryGraphs : public testing::Test {
protected:
    void SetUp() override {
        // The default locale is shared by the whole process. Fixing it keeps locale-dependent
        // formatting the same on each machine, and TearDown sets the system's again for the tests
        // that follow.
        QLocale::setDefault(QLocale::c());
        QDir(p.folder.path()).mkpath(u"UCI"_s);
        QDir(p.folder.path()).mkpath(u"POZ"_s);
        area.resize(1100, 800);
        area.show();
        // Clicks are aimed at the rectangles of list lines, so the area has to be on screen before
        // a test starts.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // An efficiency history of `count` entries; entry j holds 0.01 * j.
    QString EfficiencyHistory(int count) {
        // Appends to whatever the file already holds, so a second call in one test would start
        // again at 0.01 and break the link between value and entry number. EXPECT is used because
        // ASSERT cannot return from a function that has a result.
        for (int j = 1; j <= count; ++j) {
            EXPECT_FALSE(AppendEfficiencyHistory(p->Home, u"K1        "_s, DateOf(j),
                                                 0.01f * static_cast<float>(j)));
        }
        return p.File(u"UCI/K1        .UCI"_s);
    }
    // Showing a history whose window is still open gives that same window after a fresh read of
    // the file, so earlier references to it stay valid.
    HistoryGraph& Show(HistoryKind kind, const QString& path) {
        return ShowHistoryGraph(*p, &area, kind, path, u"Hodnoty účinnosti : K1        "_s);
    }
    // What the chart's points show: their labels, and the entry numbers
    // behind their values (entry j holds 0.01 * j).
    static QStringList Labels(HistoryGraph& g) {
        QStringList labels;
        for (int point = 0; point < kHistoryPoints; ++point) {
            labels.append(g.Graph()->PointLabel(point));
        }
        return labels;
    }
    static QList<int> EntriesCharted(HistoryGraph& g) {
        QList<int> entries;
        for (int point = 0; point < kHistoryPoints; ++point) {
            const std::optional<double> value = g.Graph()->Value(0, point);
            // A point without a value becomes 0, a number no entry has. Rounding is needed because
            // 0.01f lies slightly below 0.01, and a plain cast would turn entry 1 into 0.
            entries.append(value ? static_cast<int>(std::lround(*value * 100)) : 0);
        }
        return entries;
    }
    // The expected counterpart of EntriesCharted: Run(1, 2) is 1, 2 and then zeros for the points
    // left empty.
    static QList<int> Run(int first, int count) {
        QList<int> entries;
        for (int point = 0; point < kHistoryPoints; ++point) {
            entries.append(point < count ? first + point : 0);
        }
        return entries;
    }
    // The expected labels before a click has brought dates: Numbers(1, 5) is "1" to "5", then
    // empty texts.
    static QStringList Numbers(int first, int count) {
        QStringList labels;
        for (int point = 0; point < kHistoryPoints; ++point) {
            labels.append(point < count ? QString::number(first + point) : QString());
        }
        return labels;
    }
    // Labels all the points, so it fits only where a full window of entries follows `first`.
    static QStringList Dates(int first) {
        QStringList labels;
        for (int point = 0; point < kHistoryPoints; ++point) {
            labels.append(DateOf(first + point));
        }
        return labels;
    }
    static void Click(HistoryGraph& g, int line) {
        QListWidget* list = g.List();
        const QRect item = list->visualItemRect(list->item(line));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
    }

    // Declared before the area so that it is destroyed after it: the graph windows in the area
    // were opened on this program.
    TestProgram p;
    QMdiArea area;
};

TEST_F(HistoryGraphs, FiveEntriesFillFivePointsAndClicksChangeNothing) {
    HistoryGraph& g = Show(HistoryKind::Efficiency, EfficiencyHistory(5));
    EXPECT_EQ(g.objectName(), u"graf_u"_s);
    ASSERT_EQ(g.List()->count(), 5);
    EXPECT_EQ(g.List()->item(1)->text(), DateOf(2) + u" --> 0.0200"_s);
    EXPECT_EQ(g.List()->currentRow(), 0);
    EXPECT_EQ(EntriesCharted(g), Run(1, 5));
    EXPECT_EQ(Labels(g), Numbers(1, 5));
    // With fewer entries than points there is nowhere to move the window: the click changes the
    // position, but the chart and its number labels stay.
    Click(g, 3);
    EXPECT_EQ(g.Position(), 3);
    EXPECT_EQ(Labels(g), Numbers(1, 5));
}

TEST_F(HistoryGraphs, TwentyEntriesGetDateLabelsOnceALineIsClicked) {
    HistoryGraph& g = Show(HistoryKind::Efficiency, EfficiencyHistory(20));
    EXPECT_EQ(EntriesCharted(g), Run(1, 20));
    EXPECT_EQ(Labels(g), Numbers(1, 20));
    // Twenty entries exactly fill the points, so the window stays at entry 1, yet the move to
    // another line replaces the numbers with dates.
    Click(g, 1);
    EXPECT_EQ(EntriesCharted(g), Run(1, 20));
    EXPECT_EQ(Labels(g), Dates(1));
}

TEST_F(HistoryGraphs, ThirtyEntriesMoveTheTwentyPointWindow) {
    HistoryGraph& g = Show(HistoryKind::Efficiency, EfficiencyHistory(30));
    EXPECT_EQ(EntriesCharted(g), Run(11, 20));
    EXPECT_EQ(Labels(g), Numbers(11, 20));
    Click(g, 0);  // the position stays 0: nothing is redrawn
    EXPECT_EQ(Labels(g), Numbers(11, 20));
    const struct {
        int line;
        int first;
    } clicks[] = {{3, 4}, {14, 11}, {0, 1}, {10, 11}, {9, 10}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(c.line);
        Click(g, c.line);
        EXPECT_EQ(g.List()->currentRow(), c.line);
        EXPECT_EQ(EntriesCharted(g), Run(c.first, 20));
        EXPECT_EQ(Labels(g), Dates(c.first));
    }
    QTest::keyClick(g.List(), Qt::Key_Down);  // the keyboard selects as well
    EXPECT_EQ(Labels(g), Dates(11));
    // every line whole, the value to its last digit, beside the scroll bar
    const QListWidget* list = g.List();
    for (int line = 0; line < list->count(); ++line) {
        EXPECT_LE(list->fontMetrics().horizontalAdvance(list->item(line)->text()),
                  list->viewport()->width())
            << line;
    }
}

TEST_F(HistoryGraphs, EachWindowKeepsItsOwnHistory) {
    HistoryGraph& efficiency = Show(HistoryKind::Efficiency, EfficiencyHistory(30));
    for (int j = 1; j <= 5; ++j) {
        ASSERT_FALSE(AppendBackgroundHistory(p->Home, u"K1        "_s, DateOf(j), 600, 300));
    }
    HistoryGraph& background = Show(HistoryKind::Background, p.File(u"POZ/K1        .POZ"_s));
    EXPECT_NE(&efficiency, &background);
    // Moves the efficiency window only. The background window still shows its five entries, each
    // 600 / 300 = 2, at points 0 to 4 and nothing at point 5.
    Click(efficiency, 3);
    EXPECT_EQ(EntriesCharted(efficiency), Run(4, 20));
    EXPECT_EQ(background.Graph()->Value(0, 0), 2.0);
    EXPECT_EQ(background.Graph()->Value(0, 5), std::nullopt);
}

TEST_F(HistoryGraphs, BackgroundIsShownAsACountRate) {
    ASSERT_FALSE(AppendBackgroundHistory(p->Home, u"K1        "_s, DateOf(1), 900, 300));
    // A time of zero gives the rate 0, drawn as a real point and not as a gap, and raises no
    // message; the entry before it is 900 / 300 = 3.
    ASSERT_FALSE(AppendBackgroundHistory(p->Home, u"K1        "_s, DateOf(2), 900, 0));
    HistoryGraph& g = Show(HistoryKind::Background, p.File(u"POZ/K1        .POZ"_s));
    EXPECT_EQ(g.objectName(), u"graf_p"_s);
    ASSERT_EQ(g.List()->count(), 2);
    EXPECT_EQ(g.List()->item(0)->text(), DateOf(1) + u" --> 3.0000"_s);
    EXPECT_EQ(g.List()->item(1)->text(), DateOf(2) + u" --> 0.0000"_s);
    EXPECT_EQ(g.Graph()->Value(0, 0), 3.0);
    EXPECT_EQ(g.Graph()->Value(0, 1), 0.0);
    EXPECT_TRUE(p.op.boxes.isEmpty());
}

TEST_F(HistoryGraphs, DamagedFilesListWhatWasReadAndSayWhy) {
    const QString path = EfficiencyHistory(3);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Three entries take 17 + 2 * 20 + 1 = 58 records, and the last one holds nothing but the
    // third value. Without it that entry keeps its date but cannot be listed.
    ASSERT_TRUE(file.resize(file.size() - 128));  // the third value cut off
    file.close();
    HistoryGraph& g = Show(HistoryKind::Efficiency, path);
    EXPECT_EQ(g.List()->count(), 2);
    EXPECT_EQ(EntriesCharted(g), Run(1, 2));
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, u"Soubor %1 je neúplný: obsahuje jen 2 z 3 záznamů."_s.arg(path));

    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // ReadWrite keeps the contents and starts at byte 0, so only the count changes: 00 FF is -256
    // in little-endian order.
    file.write(QByteArray::fromHex("00ff"));  // a count below zero
    file.close();
    HistoryGraph& again = Show(HistoryKind::Efficiency, path);
    EXPECT_EQ(&again, &g);  // the open window reads the file afresh
    EXPECT_EQ(g.List()->count(), 0);
    EXPECT_EQ(EntriesCharted(g), Run(1, 0));
    // Without entries the labels run from 1 to 20, unlike a short history, where unused points
    // have empty labels.
    EXPECT_EQ(Labels(g), Numbers(1, 20));
    ASSERT_EQ(p.op.boxes.size(), 2);
    EXPECT_EQ(p.op.boxes[1].text, u"Soubor %1 je poškozený: počet záznamů je záporný."_s.arg(path));

    // Junk in a value record shows no point and harms no limit.
    QByteArray bytes(38 * 128, '\0');  // two entries
    bytes[0] = 2;
    bytes.replace(17 * 128, 4, QByteArray::fromHex("0000807f"));  // entry 1: +infinity
    bytes.replace(37 * 128, 4, QByteArray::fromHex("0000803f"));  // entry 2: 1.0
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();
    Show(HistoryKind::Efficiency, path);
    EXPECT_EQ(g.List()->count(), 2);
    EXPECT_EQ(g.Graph()->Value(0, 0), std::nullopt);
    EXPECT_EQ(g.Graph()->Value(0, 1), 1.0);
    // Infinity would make the mean infinite, so the limits are worked out from the one finite
    // value, though the list keeps both lines.
    EXPECT_EQ(g.Limits().count, 1);
}

#ifdef Q_OS_UNIX  // named pipes (mkfifo) are POSIX
TEST_F(HistoryGraphs, APipeInPlaceOfTheHistoryIsRefusedNotWaitedOn) {
    const QString path = p.File(u"UCI/K1        .UCI"_s);
    // Opening a named pipe for reading normally waits until someone opens it for writing. Nobody
    // does here, so a reader that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    HistoryGraph& g = Show(HistoryKind::Efficiency, path);
    EXPECT_EQ(g.List()->count(), 0);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_TRUE(p.op.boxes[0].text.contains(u"není obyčejný soubor"_s))
        << p.op.boxes[0].text.toStdString();
}
#endif

TEST_F(HistoryGraphs, AnyCharacterKeyClosesTheWindow) {
    const QString path = EfficiencyHistory(25);
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Return, Qt::Key_Escape}) {
        HistoryGraph* g = &Show(HistoryKind::Efficiency, path);
        // Down has to go on moving through the list: it is not a character key and must leave the
        // window open.
        QTest::keyClick(g->List(), Qt::Key_Down);
        EXPECT_TRUE(g->isVisible());
        QTest::keyClick(g->List(), key);
        // The closed window is deleted through a deferred event, delivered here so that the area
        // can be checked at once. The pointer must not be used after this; the next round gets its
        // window from Show.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(area.subWindowList().isEmpty()) << key;
    }
}

TEST_F(HistoryGraphs, TheListMarksShownEntriesBeyondTheLimits) {
    // Twenty steady efficiencies and one far off, all shown at once.
    for (int j = 1; j <= 20; ++j) {
        // Ten odd entries hold 0.0123, nine even ones 0.0121 and entry 12 holds 0.0150, so the
        // mean is 0.2469 / 20 = 0.012345. Even a plain standard deviation over all twenty, about
        // 0.00063, puts three sigma at 0.0019, while entry 12 is 0.00266 away.
        const float value = j == 12 ? 0.0150f : (j % 2 == 0 ? 0.0121f : 0.0123f);
        ASSERT_FALSE(AppendEfficiencyHistory(p->Home, u"K1        "_s, DateOf(j), value));
    }
    HistoryGraph& g = Show(HistoryKind::Efficiency, p.File(u"UCI/K1        .UCI"_s));
    const ControlLimits& limits = g.Limits();
    EXPECT_EQ(limits.count, 20);
    EXPECT_NEAR(limits.mean, (10 * 0.0123 + 9 * 0.0121 + 0.0150) / 20, 1e-7);
    for (int line = 0; line < 20; ++line) {
        SCOPED_TRACE(line);
        const bool outlier = line == 11;
        EXPECT_EQ(g.List()->item(line)->background().style() != Qt::NoBrush, outlier);
        EXPECT_EQ(g.Graph()->Value(2, line).has_value(), outlier);
    }
    EXPECT_EQ(g.List()->item(11)->toolTip(), u"mimo regulační meze (±3σ)"_s);

    // Pictures are saved only when this variable names a folder; otherwise the test ends here.
    const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        g.Graph()->Segments(0);
        QTest::qWait(50);
        EXPECT_TRUE(g.grab().save(QDir(folder).filePath(u"history-graph.png"_s)));
        // Moving to another line brings the date labels, which the second picture is meant to
        // show.
        Click(g, 1);
        g.Graph()->Segments(0);
        QTest::qWait(50);
        EXPECT_TRUE(g.grab().save(QDir(folder).filePath(u"history-graph-dates.png"_s)));
    }
}

}  // namespace
}  // namespace kaven

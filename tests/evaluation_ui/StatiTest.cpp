/*
 * Opens the window of statistical constants on given quantiles, works its two lists by mouse and
 * keyboard, and checks what is shown, stored in the settings and written to kaven.cfg. Each list
 * has a heading in row 0 and the choices in rows 1 to 3, standing for 2.326, 1.645 and 1.282. A
 * choice first changes a working value inside the window; the save button carries the values into
 * the settings and the file, while the close button drops them. Open must run before the other
 * helpers that use the window.
 */
#include "evaluation/ui/Stati.h"

#include "TestProgram.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "widgets/Grid.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

class StatisticalConstants : public testing::Test {
protected:
    // The value labels are expected with a decimal point, which the C locale gives on any machine.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Puts the quantiles into the settings before the window is built, since it picks its rows
    // from them. The returned reference is valid until the next Open, which replaces the window.
    Stati& Open(float kAlpha, float kBeta) {
        p->settings.KAlpha = kAlpha;
        p->settings.KBeta = kBeta;
        window = std::make_unique<Stati>(*p);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    QAbstractButton* Button(const QString& name) const {
        return window->findChild<QAbstractButton*>(name);
    }
    // Decodes the file itself, so a test can tell a value that was really written from one that
    // was merely changed in memory.
    Settings SavedSettings() const {
        return DecodeSettings(ReadWholeFile(p.File(u"kaven.cfg"_s)).bytes);
    }
    // CellRect is in the coordinates of the list, but the click is delivered to the viewport
    // inside it. Without the mapping the click would be off by the viewport's offset and could hit
    // another row.
    static void ClickRow(Grid* list, int row) {
        QWidget* cells = list->View()->viewport();
        QTest::mouseClick(cells, Qt::LeftButton, {},
                          cells->mapFrom(list, list->CellRect(row, 0).center()));
    }

    // Declared before the window so that it outlives it, as the window was built on this program.
    TestProgram p;
    std::unique_ptr<Stati> window;
};

TEST_F(StatisticalConstants, OpensOnTheStoredQuantilesAndSavingKeepsOrCompletesThem) {
    struct Case {
        float kAlpha;
        float kBeta;
        int rowAlpha;
        int rowBeta;
        QString shownAlpha;
        QString shownBeta;
        float savedAlpha;
        float savedBeta;
    };
    // In the last case 2.5 belongs to no row: the list opens on row 3, the label still shows
    // 2.500, and saving stores 1.282.
    const Case cases[] = {
        {2.326f, 1.645f, 1, 2, u"2.326"_s, u"1.645"_s, 2.326f, 1.645f},
        // A constant none of the three opens on 0,90 and saves its quantile.
        {0, 0, 3, 3, u"0.000"_s, u"0.000"_s, 1.282f, 1.282f},
        {1.282f, 2.5f, 3, 3, u"1.282"_s, u"2.500"_s, 1.282f, 1.282f},
    };
    for (const Case& c : cases) {
        Stati& w = Open(c.kAlpha, c.kBeta);
        EXPECT_EQ(w.windowTitle(), u"Konstanty pro výpočet A, NVA a NDA"_s);
        EXPECT_EQ(w.List(Stati::kAlpha)->Row(), c.rowAlpha);
        EXPECT_EQ(w.List(Stati::kBeta)->Row(), c.rowBeta);
        // On opening, the label shows the stored constant and not the quantile of the current row,
        // which is why 0.000 can stand beside row 3.
        EXPECT_EQ(w.ValueLabel(Stati::kAlpha)->text(), c.shownAlpha);
        EXPECT_EQ(w.ValueLabel(Stati::kBeta)->text(), c.shownBeta);
        // Saves without touching a list, so the result depends on nothing but the rows chosen on
        // opening.
        QTest::mouseClick(Button(u"Ulozit"_s), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        // An exact comparison is right here: the same float literals are expected, with no
        // arithmetic in between.
        EXPECT_EQ(p->settings.KAlpha, c.savedAlpha);
        EXPECT_EQ(p->settings.KBeta, c.savedBeta);
        const Settings saved = SavedSettings();
        EXPECT_EQ(saved.KAlpha, c.savedAlpha);
        EXPECT_EQ(saved.KBeta, c.savedBeta);
        EXPECT_EQ(p->StatusText(), u"Nastavení uloženo do KAVEN.CFG"_s);
    }
}

TEST_F(StatisticalConstants, ListsShowTheirQuantilesBesideTheFixedLabels) {
    Stati& w = Open(2.326f, 1.645f);
    // The texts are fixed, with a comma even under the C locale, and padded with blanks to ten
    // characters.
    const QStringList expected = {u"0,99      "_s, u"0,95      "_s, u"0,90      "_s};
    // The two lists open on different rows, 1 and 2, so the checks of the visible rows cover two
    // positions of the current row.
    for (const Stati::Side side : {Stati::kAlpha, Stati::kBeta}) {
        Grid* list = w.List(side);
        EXPECT_EQ(list->TextMatrix(0, 0),
                  side == Stati::kAlpha ? u"1-a       "_s : u"1-b       "_s);
        for (int row = 1; row <= 3; ++row) {
            EXPECT_EQ(list->TextMatrix(row, 0), expected[row - 1]);
        }
        // All three rows in sight, below the heading, whichever is current.
        EXPECT_GE(list->CellRect(1, 0).top(), list->CellRect(0, 0).bottom());
        // The whole rectangle of the last row must lie inside the list, so a list that is too low
        // or has scrolled fails.
        EXPECT_TRUE(list->rect().contains(list->CellRect(3, 0))) << side;
    }
    QStringList labels;
    for (const QLabel* label : w.findChildren<QLabel*>()) {
        labels.append(label->text());
    }
    // The value labels are found by the same search, but they use a decimal point, so 2.326 there
    // cannot pass for the fixed 2,326.
    for (const QString& fixed : {u"u"_s, u"2,326"_s, u"1,645"_s, u"1,282"_s}) {
        EXPECT_TRUE(labels.contains(fixed)) << fixed.toStdString();
    }
    if (const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR"); !folder.isEmpty()) {
        QTest::qWait(50);
        EXPECT_TRUE(w.grab().save(QDir(folder).filePath(u"statistical-constants.png"_s)));
    }
}

TEST_F(StatisticalConstants, ChoosingARowShowsBothWorkingValuesAndCloseStoresNothing) {
    // A stored 0 opens on row 3, so the click on row 1 is a real change of row.
    Stati& w = Open(0, 1.645f);
    ClickRow(w.List(Stati::kAlpha), 1);
    EXPECT_EQ(w.WorkingValue(Stati::kAlpha), 2.326f);
    // Both labels now show the working values, the untouched list's too.
    EXPECT_EQ(w.ValueLabel(Stati::kAlpha)->text(), u"2.326"_s);
    EXPECT_EQ(w.ValueLabel(Stati::kBeta)->text(), u"1.645"_s);

    // The list of 1.645 stands on row 2, and one step down takes it to row 3 with 1.282.
    QTest::keyClick(w.List(Stati::kBeta)->View(), Qt::Key_Down);
    EXPECT_EQ(w.List(Stati::kBeta)->Row(), 3);
    EXPECT_EQ(w.ValueLabel(Stati::kBeta)->text(), u"1.282"_s);

    // The heading row changes nothing.
    w.List(Stati::kBeta)->SetRow(0);
    // Row 0 has no quantile, so the working value must stay at that of the last real choice.
    EXPECT_EQ(w.WorkingValue(Stati::kBeta), 1.282f);
    EXPECT_EQ(w.ValueLabel(Stati::kBeta)->text(), u"1.282"_s);

    QTest::mouseClick(Button(u"Zavrit"_s), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    // Both lists were changed to 2.326 and 1.282, yet the settings keep the values given to Open,
    // and no file appears in the folder of this program.
    EXPECT_EQ(p->settings.KAlpha, 0.0f);
    EXPECT_EQ(p->settings.KBeta, 1.645f);
    EXPECT_FALSE(QFile::exists(p.File(u"kaven.cfg"_s)));
}

}  // namespace
}  // namespace kaven

// The print dialog in Czech throughout: Qt's Czech texts, and ours for the
// few it lacks.

#include "shell/CzechQtTexts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Gathers the text of the dialog's widgets into one list, then checks it both ways: known English
// texts must be absent and a Czech one must be present.
TEST(CzechPrintDialog, NoEnglishTextIsLeft) {
    // Without Qt's own catalogue the checks below would fail because of the machine, not the
    // program, so the test skips.
    if (!InstallCzechQtTexts(*qApp)) {
        GTEST_SKIP() << "Qt's Czech texts are not installed (qt6-translations-l10n)";
    }
    QPrinter printer;
    QPrintDialog dialog(&printer);
    QStringList texts;
    // findChildren descends through nested widgets, so tabs that are not in front are read too.
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        texts.append(button->text());
    }
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>()) {
        texts.append(group->title());
    }
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    // Found by its object name, which does not change with the language.
    const QAbstractButton* pages = dialog.findChild<QAbstractButton*>(u"pagesRadioButton"_s);
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->text(), u"Strany"_s);
    for (const QString& english :
         {u"Pages"_s, u"Double Sided Printing"_s, u"Off"_s, u"Long side binding"_s,
          u"Short side binding"_s, u"Cancel"_s}) {
        // contains() compares whole texts, so an entry must be spelled exactly as the widget holds
        // it.
        EXPECT_FALSE(texts.contains(english)) << english.toStdString();
    }
    // Guards against a pass on an empty list.
    EXPECT_TRUE(texts.contains(u"Oboustranný tisk"_s)) << texts.join(u'|').toStdString();
    const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        dialog.show();
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->text().endsWith(u">>"_s)) {
                button->click();  // the options with the page range
            }
        }
        // save() returns false when the folder does not exist, so a mistyped folder fails the
        // test.
        EXPECT_TRUE(dialog.grab().save(QDir(folder).filePath(u"print-dialog-czech.png"_s)));
    }
    // The printer's properties, whose tabs a CUPS printer shows.
    EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesWidget", "Advanced"), u"Pokročilé"_s);
    // translate() returns its source text when it finds no translation, so a gap shows up here as
    // "Page".
    EXPECT_EQ(QCoreApplication::translate("QPrintPropertiesWidget", "Page"), u"Strana"_s);
}

}  // namespace
}  // namespace kaven

/*
 * Drives the print dialog as a user would, by clicking its buttons, and judges the result by the
 * PDF written, the message boxes recorded and whether the dialog stays open. The PrintDialog
 * fixture prints into a file in a temporary folder; NoPrinter reuses it with a printer that has
 * none to offer, so a print asks for a PDF name instead. Modal windows block the click that opens
 * them, so a test first arms OnNextModal, whose handler must close the window, and then clicks.
 * Boxes and file choices pile up in the test program during a test, so the expected counts depend
 * on what came before.
 */
#include "printing/ui/Form3.h"

#include "printing/ui/ProgramPrinter.h"

#include "PdfText.h"
#include "PrintFixture.h"
#include "TestProgram.h"
#include "runs/ui/TrackWindow.h"
#include "widgets/Grid.h"
#include "widgets/MyButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// What a track window's grid shows of its shape.
struct GridShape {
    // Equality compares both lists whole, so an added or removed column or row differs just as a
    // changed width or height does.
    QList<int> widths;
    QList<int> heights;
    bool operator==(const GridShape&) const = default;
};

GridShape ShapeOf(const Grid& grid) {
    GridShape shape;
    for (int column = 0; column < grid.Cols(); ++column) {
        shape.widths.append(grid.ColWidth(column));
    }
    for (int row = 0; row < grid.Rows(); ++row) {
        shape.heights.append(grid.RowHeight(row));
    }
    return shape;
}

// Runs `handle` on the next modal window that opens, whatever opens it.
void OnNextModal(std::function<void(QWidget*)> handle) {
    // Must be armed before the click: the click returns only once the modal window has closed, so
    // nothing after it could reach that window. The timer fires inside the modal window's own
    // event loop, and what the handler captures by reference has to live until then.
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, handle = std::move(handle)] {
        // The print dialog itself is passed over, so that a modal Form3 is not taken for the
        // window it is about to open; polling goes on until another one is active.
        if (QWidget* modal = QApplication::activeModalWidget();
            modal != nullptr && !qobject_cast<Form3*>(modal)) {
            // Stopped before the handler runs, because a handler may wait and so let timers fire
            // again, which would call it a second time. Deletion is put off since this code runs
            // from the timer's own signal.
            poll->stop();
            poll->deleteLater();
            handle(modal);
        }
    });
    poll->start();
}

// The text of a dialog's confirming button.
QString ConfirmText(QWidget* dialog) {
    // A dialog without a button box or without an Ok button gives an empty string, so the caller's
    // comparison fails instead of a null pointer being followed.
    const auto* buttons = dialog->findChild<QDialogButtonBox*>();
    const QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    return ok ? ok->text() : QString();
}

// The print dialog over both track windows, printing into a PDF file.
class PrintDialog : public testing::Test {
protected:
    // The tables are filled before the track windows refresh, and the printer is pointed at the
    // PDF before the dialog opens on it. Track numbers start at 1 and the array at 0, so track 2
    // sits in windows[1].
    void SetUp() override {
        FillPrintedTables(p->Tables);
        for (int track = 1; track <= 2; ++track) {
            auto& window = windows[static_cast<std::size_t>(track - 1)];
            window = std::make_unique<TrackWindow>(*p, track);
            window->Refresh();
            window->resize(1000, 300);
            window->show();
        }
        printer.Printer().setOutputFormat(QPrinter::PdfFormat);
        printer.Printer().setOutputFileName(Pdf());
        Open();
    }

    // May be called again within a test, as a successful print closes the dialog; the new dialog
    // then replaces the old one.
    void Open() {
        dialog = std::make_unique<Form3>(*p, printer, kCaption);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    QString Pdf() const { return out.filePath(u"print.pdf"_s); }
    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    const QString kCaption = u"KAVEN  [C:\\KAVEN\\DATA\\VZORKY.RAD]"_s;
    TestProgram p;
    std::array<std::unique_ptr<TrackWindow>, 2> windows;
    QTemporaryDir out;
    ProgramPrinter printer;
    std::unique_ptr<Form3> dialog;
};

// Runs the three buttons in turn over the same track windows. The shapes are taken once, before
// the first print, so a change left behind by one print would also show in the later rounds.
TEST_F(PrintDialog, EachPrintButtonPrintsItsTracksClosesAndSaysSo) {
    const GridShape before1 = ShapeOf(*windows[0]->Table());
    const GridShape before2 = ShapeOf(*windows[1]->Table());
    struct Case {
        PrintedTracks tracks;
        int pages;
        QString firstTitle;
    };
    const Case cases[] = {
        {PrintedTracks::Track1, 1, u"Trasa č.1"_s},
        {PrintedTracks::Track2, 1, u"Trasa č.2"_s},
        {PrintedTracks::Both, 2, u"Trasa č.1"_s},
    };
    for (const Case& c : cases) {
        // The last round's PDF and boxes are cleared first, so that the page count and the single
        // box can only come from this print.
        QFile::remove(Pdf());
        p.op.boxes.clear();
        Open();
        Click(dialog->PrintButton(c.tracks));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        ASSERT_EQ(p.op.boxes.size(), 1);
        EXPECT_EQ(p.op.boxes[0].icon, MessageIcon::Information);
        EXPECT_EQ(p.op.boxes[0].text, u"Výsledky jsou vytištěny."_s);

        ASSERT_EQ(pdf::PageCount(Pdf()), c.pages);
        // Wider than high means landscape.
        const QSizeF page = pdf::PageSize(Pdf(), 1);
        EXPECT_GT(page.width(), page.height());
        const QString first = pdf::PageText(Pdf(), 1);
        EXPECT_TRUE(first.contains(u"VZORKY.RAD"_s));
        EXPECT_TRUE(first.contains(c.firstTitle));
        // With both tracks printed, each has a page of its own, and the file name from the caption
        // stands on the first page only.
        if (c.pages == 2) {
            const QString second = pdf::PageText(Pdf(), 2);
            EXPECT_TRUE(second.contains(u"Trasa č.2"_s));
            EXPECT_FALSE(second.contains(u"VZORKY.RAD"_s));
        }
        // The track windows look as they did.
        EXPECT_EQ(ShapeOf(*windows[0]->Table()), before1);
        EXPECT_EQ(ShapeOf(*windows[1]->Table()), before2);
    }
}

TEST_F(PrintDialog, APreviewShowsThePagesAndPrintsOnlyWhenAskedTo) {
    dialog->PreviewBox()->setChecked(true);
    int shownPages = 0;
    bool landscape = false;
    OnNextModal([&](QWidget* modal) {
        auto* pages = modal->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        EXPECT_EQ(modal->windowTitle(), u"Náhled před tiskem"_s);
        shownPages = pages->pageCount();
        landscape = pages->orientation() == QPageLayout::Landscape;
        // With the environment variable set, the window is also saved as a picture; the short wait
        // lets it settle at its new size before it is grabbed.
        if (const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR");
            !folder.isEmpty()) {
            modal->resize(1100, 800);
            QTest::qWait(50);
            modal->grab().save(QDir(folder).filePath(u"print-preview.png"_s));
        }
        // Closing the preview ends its event loop, and only then does the click on the print
        // button below return.
        QTest::mouseClick(modal->findChild<MyButton*>(u"Zavrit"_s), Qt::LeftButton);
    });
    Click(dialog->PrintButton(PrintedTracks::Both));
    EXPECT_EQ(shownPages, 2);
    EXPECT_TRUE(landscape);
    // Closed without printing: nothing printed, nothing said, the dialog stays.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(p.op.boxes.isEmpty());
    EXPECT_FALSE(QFile::exists(Pdf()));

    // "Tisk" prints the pages on the program's printer as any print does.
    OnNextModal([](QWidget* modal) {
        MyButton* print = modal->findChild<MyButton*>(u"Tisk"_s);
        ASSERT_NE(print, nullptr);
        EXPECT_EQ(print->text(), u"&Tisk"_s);
        QTest::mouseClick(print, Qt::LeftButton);
    });
    // The preview box is still checked, so this print goes through the preview too. The boxes were
    // never cleared, so a single one afterwards also confirms that the closed preview said
    // nothing.
    Click(dialog->PrintButton(PrintedTracks::Track2));
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, u"Výsledky jsou vytištěny."_s);
    ASSERT_EQ(pdf::PageCount(Pdf()), 1);
    EXPECT_TRUE(pdf::PageText(Pdf(), 1).contains(u"Trasa č.2"_s));
}

TEST_F(PrintDialog, ThePrinterPictureOpensThePrinterSetUp) {
    bool setUpShown = false;
    QString confirm;
    // The flag starts false and the text empty, so the checks below fail if no modal window ever
    // came up. Rejecting the dialog lets the click return.
    OnNextModal([&](QWidget* modal) {
        setUpShown = qobject_cast<QPrintDialog*>(modal) != nullptr;
        confirm = ConfirmText(modal);
        EXPECT_EQ(modal->windowTitle(), u"Volba tiskárny"_s);
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(dialog->PrinterPicture(), Qt::LeftButton);
    EXPECT_TRUE(setUpShown);
    EXPECT_EQ(confirm, u"&Ok"_s);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(p.op.boxes.isEmpty());
}

TEST_F(PrintDialog, APrinterThatCouldNotPrintIsReportedAndPrintsAfterwards) {
    // The folder "missing" is never created, so the PDF cannot be opened for writing.
    printer.Printer().setOutputFileName(out.filePath(u"missing/print.pdf"_s));
    Click(dialog->PrintButton(PrintedTracks::Track1));
    EXPECT_TRUE(dialog->isVisible());
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(p.op.boxes[0].title, u"Chyba"_s);
    EXPECT_EQ(p.op.boxes[0].text, u"Výsledky se nepodařilo vytisknout."_s);

    // The failure leaves no printer stuck: set up anew, the next print succeeds.
    p.op.boxes.clear();
    printer.Printer().setOutputFileName(Pdf());
    // QPrinter refuses a new file name while a job is active, so reading the name back shows that
    // the failed job was ended.
    EXPECT_EQ(printer.Printer().outputFileName(), Pdf());
    Click(dialog->PrintButton(PrintedTracks::Track1));
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, u"Výsledky jsou vytištěny."_s);
    EXPECT_EQ(pdf::PageCount(Pdf()), 1);
}

// A system without any printer: each print asks "Tisk do PDF…" in DATA.
class NoPrinter : public PrintDialog {
protected:
    // Stands in place of the base SetUp and does not call it, so the windows array stays empty
    // here and the tests must not read it. The results file path matters: its folder and base name
    // return in the file choice, as DATA and VZORKY.pdf.
    void SetUp() override {
        FillPrintedTables(p->Tables);
        p->Home.mkpath(u"DATA"_s);
        p->ResultsFilePath = p->HomeFile(u"DATA/VZORKY.RAD"_s);
        OpenOnNone();
    }
    void OpenOnNone() {
        dialog = std::make_unique<Form3>(*p, none, kCaption);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    QString Data(const QString& name) { return p->HomeFile(u"DATA/"_s + name); }
    // The function passed in answers false, which makes this printer behave as on a system with
    // none.
    ProgramPrinter none{[] { return false; }};
};

TEST_F(NoPrinter, PrintingFailsOnceThenGoesIntoTheChosenPdf) {
    EXPECT_TRUE(dialog->NoPrinterNote()->isVisible());
    // Cancelled: nothing printed, nothing said.
    p.op.ChooseNext(QString());
    Click(dialog->PrintButton(PrintedTracks::Both));
    ASSERT_EQ(p.op.fileChoices.size(), 1);
    EXPECT_EQ(p.op.fileChoices[0].title, u"Tisk do PDF…"_s);
    EXPECT_TRUE(p.op.fileChoices[0].save);
    // Compared as QDir values rather than as strings, because Data ends the folder with a slash
    // that the recorded one may lack.
    EXPECT_EQ(QDir(p.op.fileChoices[0].folder), QDir(Data(u""_s)));
    EXPECT_EQ(p.op.fileChoices[0].presetName, u"VZORKY.pdf"_s);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(p.op.boxes.isEmpty());

    // A file that cannot be written: reported, and nothing is left of it.
    p.op.ChooseNext(Data(u"missing/x.pdf"_s));
    Click(dialog->PrintButton(PrintedTracks::Both));
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, u"Výsledky se nepodařilo vytisknout."_s);
    EXPECT_TRUE(dialog->isVisible());

    // Then a good one, without an extension: the PDF holds both pages.
    p.op.boxes.clear();
    // The name is given as VZORKY and the file comes out as VZORKY.pdf, so the extension is added
    // on the way.
    p.op.ChooseNext(Data(u"VZORKY"_s));
    Click(dialog->PrintButton(PrintedTracks::Both));
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, u"Výsledky jsou vytištěny."_s);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(pdf::PageCount(Data(u"VZORKY.pdf"_s)), 2);
    EXPECT_TRUE(pdf::PageText(Data(u"VZORKY.pdf"_s), 2).contains(u"Trasa č.2"_s));
    // The PDF is the only file in DATA, so neither the refused attempt nor the name without an
    // extension left one there.
    EXPECT_EQ(QDir(Data(u""_s)).entryList(QDir::Files), QStringList{u"VZORKY.pdf"_s});

    // The next print asks again, and asks before replacing the file.
    OpenOnNone();
    p.op.boxes.clear();
    p.op.ChooseNext(Data(u"VZORKY.pdf"_s));
    p.op.AnswerNext(false);
    Click(dialog->PrintButton(PrintedTracks::Track1));
    // Four choices so far: the cancelled one, the one in the missing folder, the good one and this
    // one.
    EXPECT_EQ(p.op.fileChoices.size(), 4);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, u"Soubor s tímto jménem již existuje. Chcete jej přepsat ?"_s);
    // Track 1 alone would make one page, so the two pages still there show that the answer "no"
    // kept the old file.
    EXPECT_EQ(pdf::PageCount(Data(u"VZORKY.pdf"_s)), 2);
}

TEST_F(NoPrinter, ThePreviewShowsThePagesAndPrintingFromItAsksForAPdfInData) {
    dialog->PreviewBox()->setChecked(true);
    int shownPages = 0;
    OnNextModal([&](QWidget* modal) {
        auto* pages = modal->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(pages, nullptr);
        shownPages = pages->pageCount();
        QTest::mouseClick(modal->findChild<MyButton*>(u"Zavrit"_s), Qt::LeftButton);
    });
    Click(dialog->PrintButton(PrintedTracks::Both));
    EXPECT_EQ(shownPages, 2);
    EXPECT_TRUE(p.op.boxes.isEmpty());
    // Previewing alone asks for no file; the choice comes only with printing, which is why exactly
    // one is counted after the second click.
    EXPECT_TRUE(p.op.fileChoices.isEmpty());

    p.op.ChooseNext(Data(u"VZORKY.pdf"_s));
    OnNextModal([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<MyButton*>(u"Tisk"_s), Qt::LeftButton);
    });
    Click(dialog->PrintButton(PrintedTracks::Both));
    ASSERT_EQ(p.op.fileChoices.size(), 1);
    EXPECT_EQ(p.op.fileChoices[0].title, u"Tisk do PDF…"_s);
    EXPECT_EQ(QDir(p.op.fileChoices[0].folder), QDir(Data(u""_s)));
    EXPECT_EQ(p.op.fileChoices[0].presetName, u"VZORKY.pdf"_s);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, u"Výsledky jsou vytištěny."_s);
    EXPECT_EQ(pdf::PageCount(Data(u"VZORKY.pdf"_s)), 2);
}

TEST_F(NoPrinter, TheSetUpSaysWhyNoPrinterIsListed) {
    QString said;
    QString confirm;
    // Starts true so that the check fails if the handler never runs.
    bool fileProposed = true;
    OnNextModal([&](QWidget* modal) {
        ASSERT_NE(qobject_cast<QPrintDialog*>(modal), nullptr);
        if (auto* why = modal->findChild<QLabel*>(u"NoPrinter"_s)) {
            said = why->text();
        }
        confirm = ConfirmText(modal);
        const auto* file = modal->findChild<QWidget*>(u"filename"_s);
        // Looks up the file name field inside the print dialog by its object name. A field that is
        // not found counts as proposed, so the test fails instead of passing unnoticed when the
        // name no longer matches.
        fileProposed = file == nullptr || file->isVisible();
        if (const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR");
            !folder.isEmpty()) {
            QTest::qWait(50);
            modal->grab().save(QDir(folder).filePath(u"printer-setup-none.png"_s));
        }
        static_cast<QDialog*>(modal)->reject();
    });
    QTest::mouseClick(dialog->PrinterPicture(), Qt::LeftButton);
    EXPECT_EQ(said, NoPrinterText());
    // It chooses a printer and prints nothing, nor is a file of its own used.
    EXPECT_EQ(confirm, u"&Ok"_s);
    EXPECT_FALSE(fileProposed);
}

TEST_F(PrintDialog, CloseLeavesWithoutPrinting) {
    EXPECT_EQ(dialog->windowTitle(), u"Tisk výsledků"_s);
    // Texts are compared with their "&" marks, so the keyboard shortcuts are checked along with
    // the wording.
    const QStringList captions = {dialog->PrintButton(PrintedTracks::Track1)->text(),
                                  dialog->PrintButton(PrintedTracks::Track2)->text(),
                                  dialog->PrintButton(PrintedTracks::Both)->text(),
                                  dialog->CloseButton()->text()};
    EXPECT_EQ(captions,
              (QStringList{u"Trasa &1"_s, u"Trasa &2"_s, u"&Trasa 1 a 2"_s, u"&Zavřít"_s}));
    if (const QString folder = qEnvironmentVariable("KAVEN_SCREENSHOT_DIR"); !folder.isEmpty()) {
        QTest::qWait(50);
        EXPECT_TRUE(dialog->grab().save(QDir(folder).filePath(u"print-dialog.png"_s)));
    }
    Click(dialog->CloseButton());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(p.op.boxes.isEmpty());
    // Each test gets a new temporary folder, so a PDF found here could only have been written by
    // this dialog.
    EXPECT_FALSE(QFile::exists(Pdf()));
}

}  // namespace
}  // namespace kaven

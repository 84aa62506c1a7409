/*
 * Keeps one QPrinter as the store of the operator's set-up and decides for each print where the
 * pages go. With a print system they are drawn into a temporary PDF and submitted to a queue;
 * without one they go straight to the QPrinter. With neither a printer nor a chosen file, the
 * operator is asked for a PDF file, which is written under a side name and then renamed. Renew
 * swaps the QPrinter for a fresh one with the same settings, both to recover from a failed print
 * and to forget an output file.
 */
#include "printing/ui/ProgramPrinter.h"

#include "app/Operator.h"
#include "printing/PrintSystem.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

bool SystemHasPrinter() {
#if KAVEN_WITH_CUPS
    return PrintSystemHasQueue();
#else
    return !QPrinterInfo::availablePrinterNames().isEmpty();
#endif
}

// The set-up sends the pages into a file of its choice.
bool PrintsToFile(const QPrinter& printer) {
    // The format alone proves nothing, since a QPrinter falls back to PDF where no printer exists;
    // a file name must be set as well.
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

PrintOptions OptionsOf(const QPrinter& printer) {
    PrintOptions options;
    options.copies = printer.copyCount();
    options.collate = printer.collateCopies();
    // With neither long-side nor short-side duplex set, `sides` keeps the default of PrintOptions.
    if (printer.duplex() == QPrinter::DuplexLongSide) {
        options.sides = PrintOptions::Sides::LongEdge;
    } else if (printer.duplex() == QPrinter::DuplexShortSide) {
        options.sides = PrintOptions::Sides::ShortEdge;
    }
    return options;
}

QString ChoosePdfFile(Operator& op, const QString& folder, const QString& presetName) {
    QString path =
        op.ChooseFileToSave(u"Tisk do PDF…"_s, folder,
                            u"Dokumenty PDF (*.pdf)|*.pdf|Všechny soubory (*.*)|*.*"_s, presetName);
    // The suffix is added before the caller checks whether the file exists, so the question about
    // replacing it concerns the real name: "trasa" becomes "trasa.pdf", "trasa.txt" stays. An
    // empty path means cancelled and must stay empty.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        path += u".pdf"_s;
    }
    return path;
}

// Puts the finished document in place of the file in one step.
bool MoveInPlace(const QString& from, const QString& to) {
    std::error_code error;
    // The overload with an error code reports failure without throwing. Rename replaces an
    // existing target.
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), error);
    return !error;
}

// Hides a widget each time it is shown.
class KeepHidden final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // The cast relies on the filter being installed on widgets only. The event itself is
            // passed on.
            static_cast<QWidget*>(watched)->hide();
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

QString NoPrinterText() {
    return u"V systému není nainstalována žádná tiskárna, proto žádná není v seznamu. "
           u"Výsledky lze tisknout do souboru PDF; tiskárnu přidejte v nastavení systému."_s;
}

ProgramPrinter::ProgramPrinter(std::function<bool()> installed)
    : installed_(installed ? std::move(installed) : std::function<bool()>(SystemHasPrinter)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

// Defined here because the unique_ptr needs the complete QPrinter type, which the header only
// declares.
ProgramPrinter::~ProgramPrinter() = default;

// The reference is good until the next Renew, which destroys the printer behind it.
QPrinter& ProgramPrinter::Printer() {
    if (printer_->printerState() != QPrinter::Idle) {
        Renew(true);
    }
    return *printer_;
}

bool ProgramPrinter::Installed() const {
    return installed_();
}

bool ProgramPrinter::NeedsPdfFile() {
    return !Installed() && Printer().outputFileName().isEmpty();
}

void ProgramPrinter::Renew(bool keepOutputFile) {
    auto fresh = std::make_unique<QPrinter>(QPrinter::HighResolution);
    const QPrinter& old = *printer_;
    // The name is carried over only for a native printer, and before the page and copy settings,
    // since choosing a printer can change those.
    if (old.outputFormat() == QPrinter::NativeFormat && !old.printerName().isEmpty()) {
        fresh->setPrinterName(old.printerName());
    }
    if (keepOutputFile && !old.outputFileName().isEmpty()) {
        fresh->setOutputFileName(old.outputFileName());
    }
    fresh->setPageLayout(old.pageLayout());
    fresh->setCopyCount(old.copyCount());
    fresh->setCollateCopies(old.collateCopies());
    fresh->setColorMode(old.colorMode());
    fresh->setDuplex(old.duplex());
    fresh->setFullPage(old.fullPage());
    printer_ = std::move(fresh);
}

// Draws on a separate printer that takes over just the paper and full-page setting. Copies,
// collating and sides travel as job options instead, so the document holds the pages once.
PrintOutcome ProgramPrinter::PrintToQueue(const std::function<bool(QPrinter&)>& draw) {
    // The folder and the PDF in it are removed when the function returns, on failure too; the job
    // is submitted from the bytes read into memory.
    const QTemporaryDir folder;
    if (!folder.isValid()) {
        return {false, u"Dočasný soubor pro tisk se nepodařilo vytvořit."_s};
    }
    const QString path = folder.filePath(u"tisk.pdf"_s);
    QByteArray document;
    {
        // This printer's scope ends before the file is opened for reading, so the document is
        // finished by then.
        QPrinter pages(QPrinter::HighResolution);
        pages.setOutputFormat(QPrinter::PdfFormat);
        pages.setOutputFileName(path);
        pages.setPageLayout(printer_->pageLayout());
        pages.setFullPage(printer_->fullPage());
        pages.setCreator(u"KAVEN"_s);
        pages.setDocName(u"KAVEN"_s);
        if (!draw(pages)) {
            return {false, u"Stránky se nepodařilo vykreslit."_s};
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {false, u"Stránky se nepodařilo vykreslit."_s};
    }
    document = file.readAll();
    const QString queue =
        printer_->outputFormat() == QPrinter::NativeFormat ? printer_->printerName() : QString();
    const PrintHandOver handOver = SubmitPdf(queue, document, u"KAVEN"_s, OptionsOf(*printer_));
    if (!handOver.Taken()) {
        return {false, handOver.refusal};
    }
    // Set only once a job was taken. From then on Print stays with the print system even if
    // Installed() turns false, and the operator sees its refusal rather than a file dialog.
    printSystemUsed_ = true;
    return {true, {}};
}

std::optional<PrintOutcome> ProgramPrinter::Print(Operator& op, const QString& folder,
                                                  const QString& presetName,
                                                  const std::function<bool(QPrinter&)>& draw) {
    // The order matters: a file chosen in the set-up wins over any queue, and the question for a
    // PDF file is the last resort.
    if (HasPrintSystem()) {
        if (PrintsToFile(*printer_)) {
            return PrintOutcome{draw(Printer()), {}};
        }
        const bool queueChosen = printer_->outputFormat() == QPrinter::NativeFormat &&
                                 !printer_->printerName().isEmpty();
        if (queueChosen || printSystemUsed_ || Installed()) {
            return PrintToQueue(draw);
        }
    } else if (!NeedsPdfFile()) {
        return PrintOutcome{draw(Printer()), {}};
    }
    const QString path = ChoosePdfFile(op, folder, presetName);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    if (QFileInfo::exists(path) &&
        !op.AskYesNo(MessageIcon::Question, u"Pozor ..."_s,
                     u"Soubor s tímto jménem již existuje. Chcete jej přepsat ?"_s, false)) {
        return std::nullopt;
    }
    // The pages go into a neighbour such as "trasa.pdf.part", so an existing file stays intact
    // until the new one is complete, and the rename stays within one folder.
    const QString part = path + u".part"_s;
    Printer().setOutputFileName(part);
    bool printed = draw(*printer_);
    // This also destroys the printer that wrote the part file before that file is renamed or
    // removed.
    Renew(false);  // the next print asks again
    printed = printed && MoveInPlace(part, path);
    // After a successful rename there is nothing left to remove; otherwise this clears away the
    // partial document.
    QFile::remove(part);
    return PrintOutcome{printed, {}};
}

void ProgramPrinter::OpenSetup(Operator& op, QWidget* parent) {
    // Asked once, so that the fields hidden before the dialog and the Renew after it follow the
    // same answer.
    const bool none = !Installed();
    QPrintDialog setup(&Printer(), parent);
    setup.setWindowTitle(u"Volba tiskárny"_s);
    // The set-up chooses the printer for the prints that follow; it prints nothing.
    if (auto* buttons = setup.findChild<QDialogButtonBox*>()) {
        if (QPushButton* confirm = buttons->button(QDialogButtonBox::Ok)) {
            confirm->setText(u"&Ok"_s);
        }
    }
    if (none) {
        // Each print asks for its own file, so none is proposed here; the
        // dialog shows the file's row again whenever it lays itself out.
        auto* keepHidden = new KeepHidden(&setup);
        // These are the names of widgets inside Qt's own dialog; one that is not found is skipped.
        // The filter belongs to `setup` and goes with it.
        for (const char* name : {"filename", "fileBrowser", "lOutput"}) {
            if (auto* field = setup.findChild<QWidget*>(QString::fromLatin1(name))) {
                field->installEventFilter(keepHidden);
                field->hide();
            }
        }
        auto* column = qobject_cast<QBoxLayout*>(setup.layout());
        // The explanation goes at the top of the dialog if its layout is a box; otherwise it is
        // shown as a message before the dialog opens.
        if (column != nullptr) {
            auto* why = new QLabel(NoPrinterText(), &setup);
            why->setObjectName(u"NoPrinter"_s);
            why->setWordWrap(true);
            why->setFrameShape(QFrame::StyledPanel);
            why->setMargin(6);
            column->insertWidget(0, why);
        } else {
            op.ShowMessage(MessageIcon::Information, u"Volba tiskárny"_s, NoPrinterText());
        }
    }
    setup.exec();
    if (none) {
        // Without a printer each print asks for its own file ("Tisk do PDF…").
        Renew(false);
    }
}

}  // namespace kaven

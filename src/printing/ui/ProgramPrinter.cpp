/*
 * Keeps one QPrinter between prints and replaces it through Renew() when it is busy or must lose
 * its output file, carrying the set-up across. With no printer installed and no output file set,
 * Print() asks for a path, draws into a ".part" file beside it and renames that over the target
 * only after success. A preview instead brackets its work with ProposePdfFile() and Forget().
 * Renew() destroys the old QPrinter, so a reference from Printer() holds only until the next
 * renewal.
 */
#include "printing/ui/ProgramPrinter.h"

#include "app/Operator.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <filesystem>
#include <system_error>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

bool SystemHasPrinter() {
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QString ChoosePdfFile(Operator& op, const QString& folder, const QString& presetName) {
    QString path =
        op.ChooseFileToSave(u"Tisk do PDF…"_s, folder,
                            u"Dokumenty PDF (*.pdf)|*.pdf|Všechny soubory (*.*)|*.*"_s, presetName);
    // An empty path means cancelled and stays empty. "report" becomes "report.pdf", while
    // "report.txt" keeps its own extension.
    if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        path += u".pdf"_s;
    }
    return path;
}

// Puts the finished document in place of the file in one step.
bool MoveInPlace(const QString& from, const QString& to) {
    std::error_code error;
    // Rename replaces an existing target, and the error_code form returns a failure instead of
    // throwing.
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), error);
    return !error;
}

}  // namespace

QString NoPrinterText() {
    return u"V systému není nainstalována žádná tiskárna, proto žádná není v seznamu. "
           u"Výsledky lze tisknout do souboru PDF; tiskárnu přidejte v nastavení systému."_s;
}

ProgramPrinter::ProgramPrinter(std::function<bool()> installed)
    : installed_(installed ? std::move(installed) : std::function<bool()>(SystemHasPrinter)),
      printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

// Defined here because unique_ptr needs the complete QPrinter, which the header only declares.
ProgramPrinter::~ProgramPrinter() = default;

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
    if (old.outputFormat() == QPrinter::NativeFormat && !old.printerName().isEmpty()) {
        fresh->setPrinterName(old.printerName());
    }
    if (keepOutputFile && !old.outputFileName().isEmpty()) {
        fresh->setOutputFileName(old.outputFileName());
    }
    // Set after the printer and the file, so that the choice of device cannot change these
    // settings afterwards.
    fresh->setPageLayout(old.pageLayout());
    fresh->setCopyCount(old.copyCount());
    fresh->setCollateCopies(old.collateCopies());
    fresh->setColorMode(old.colorMode());
    fresh->setDuplex(old.duplex());
    fresh->setFullPage(old.fullPage());
    printer_ = std::move(fresh);
}

std::optional<bool> ProgramPrinter::Print(Operator& op, const QString& folder,
                                          const QString& presetName,
                                          const std::function<bool(QPrinter&)>& draw) {
    if (!NeedsPdfFile()) {
        return draw(Printer());
    }
    const QString path = ChoosePdfFile(op, folder, presetName);
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // The extension has been added by now, so the check is on the very name that will be written.
    if (QFileInfo::exists(path) &&
        !op.AskYesNo(MessageIcon::Question, u"Pozor ..."_s,
                     u"Soubor s tímto jménem již existuje. Chcete jej přepsat ?"_s, false)) {
        return std::nullopt;
    }
    const QString part = path + u".part"_s;
    Printer().setOutputFileName(part);
    bool printed = draw(*printer_);
    // Destroys the printer that wrote the part file before that file is moved.
    Renew(false);  // the next print asks again
    printed = printed && MoveInPlace(part, path);
    // After a successful move nothing is left under this name; after a failed draw or move this
    // clears the remainder.
    QFile::remove(part);
    return printed;
}

void ProgramPrinter::ProposePdfFile(const QString& folder, const QString& presetName) {
    if (NeedsPdfFile()) {
        Printer().setOutputFileName(QDir(folder).filePath(presetName));
        // Marks the file name as set here, so that Forget() leaves a file chosen in the set-up
        // alone.
        proposedFile_ = true;
    }
}

void ProgramPrinter::Forget() {
    if (proposedFile_) {
        Renew(false);
        proposedFile_ = false;
    }
}

void ProgramPrinter::OpenSetup(Operator& op, QWidget* parent) {
    // Read once, so that the note and the renewal after the dialog follow the same answer.
    const bool none = !Installed();
    QPrintDialog setup(&Printer(), parent);
    if (none) {
        auto* column = qobject_cast<QBoxLayout*>(setup.layout());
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

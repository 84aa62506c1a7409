#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace kaven {

class Operator;

// The program's one printer, whose set-up holds from print to print, and the
// way to a PDF file where the system has no printer at all.
class ProgramPrinter {
public:
    // `installed` tells whether the system has any printer; by default the
    // system is asked each time.
    explicit ProgramPrinter(std::function<bool()> installed = {});
    ~ProgramPrinter();
    ProgramPrinter(const ProgramPrinter&) = delete;
    ProgramPrinter& operator=(const ProgramPrinter&) = delete;

    // The printer as the set-up left it. A print that failed leaves a printer
    // busy for good; such a one is replaced here by a fresh printer with the
    // same set-up, so the next print can succeed.
    QPrinter& Printer();

    bool Installed() const;

    // Prints with `draw`. Without a printer in the system, and unless the
    // set-up chose a file, it first asks "Tisk do PDF…" for a PDF file in
    // `folder` (proposing `presetName`), asks before replacing one, and the
    // file is replaced only by a whole document. Nothing when the operator
    // cancelled; else whether `draw` succeeded.
    std::optional<bool> Print(Operator& op, const QString& folder, const QString& presetName,
                              const std::function<bool(QPrinter&)>& draw);

    // Points the printer at a PDF file for a print preview when the system
    // has no printer, so that printing from the preview proposes `folder`
    // and `presetName`; Forget() after the preview lets the next print ask
    // again.
    void ProposePdfFile(const QString& folder, const QString& presetName);
    void Forget();

    // The system's printer set-up; with no printer in the system it says
    // why none is listed, and each print still asks for its own PDF file.
    void OpenSetup(Operator& op, QWidget* parent);

private:
    bool NeedsPdfFile();
    void Renew(bool keepOutputFile);

    std::function<bool()> installed_;
    std::unique_ptr<QPrinter> printer_;
    bool proposedFile_ = false;
};

// What the printer set-up says when the system has no printer.
QString NoPrinterText();

}  // namespace kaven

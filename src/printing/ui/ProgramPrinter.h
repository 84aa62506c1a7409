#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;

namespace kaven {

class Operator;

// How a print ended: printed (the print system took the job, or the file is
// written), or not, and then why when that is known (Czech, one sentence).
struct PrintOutcome {
    bool printed = false;
    QString reason;
};

// The program's one printer, whose set-up holds from print to print, and the
// way to a PDF file where the system has no printer at all. On Linux the
// pages are drawn into a PDF document that is handed to the print system,
// which takes the job or says why not; on Windows they go to the spooler
// through the printer itself.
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

    // Prints with `draw`, which draws the pages on the printer it is given.
    // Without a printer in the system, and unless the set-up chose a file or
    // a print of this run went to the print system (which then is down, and
    // says so), it first asks "Tisk do PDF…" for a PDF file in `folder`
    // (proposing `presetName`), asks before replacing one, and the file is
    // replaced only by a whole document. Nothing when the operator cancelled.
    std::optional<PrintOutcome> Print(Operator& op, const QString& folder,
                                      const QString& presetName,
                                      const std::function<bool(QPrinter&)>& draw);

    // The system's printer set-up; with no printer in the system it says
    // why none is listed, and each print still asks for its own PDF file.
    void OpenSetup(Operator& op, QWidget* parent);

private:
    bool NeedsPdfFile();
    void Renew(bool keepOutputFile);
    // Draws into a PDF document on the set-up's paper and hands it to the
    // print system: the queue chosen in the set-up, else its default queue.
    PrintOutcome PrintToQueue(const std::function<bool(QPrinter&)>& draw);

    std::function<bool()> installed_;
    std::unique_ptr<QPrinter> printer_;
    bool printSystemUsed_ = false;
};

// What the printer set-up says when the system has no printer.
QString NoPrinterText();

}  // namespace kaven

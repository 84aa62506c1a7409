#pragma once

#include <QStringList>

namespace kaven {

struct Program;

// "print IN.rad -o OUT.pdf | --printer [NAME] [--tracks 1|2|12]": the run
// tables of a results file printed as the print dialog prints them (both
// tracks unless --tracks says otherwise), the first line naming the file as
// the main window's caption would after loading it, into a PDF file, or to
// the print system's queue NAME (its default queue without a name), or both.
// A job the print system took is named on standard output ("Job=Q-12"); a
// refused one is "Chyba: " and why on standard error. Printed pages draw
// text, so the command runs in a GUI application. Returns the exit code: 0
// done, 2 bad usage, 3 the results file, the PDF or the print failed.
int RunPrintCommand(Program& program, const QStringList& arguments);

inline constexpr char kPrintUsage[] =
    "použití: kaven-cli [--home SLOŽKA] print VSTUP.rad (-o VÝSTUP.pdf | --printer [JMÉNO])...\n"
    "                   [--tracks 1|2|12]\n";

}  // namespace kaven

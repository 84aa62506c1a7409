#pragma once

#include <QStringList>

namespace kaven {

struct Program;

// "print IN.rad -o OUT.pdf [--tracks 1|2|12]": the run tables of a results
// file printed into a PDF file as the print dialog prints them (both tracks
// unless --tracks says otherwise), the first line naming the file as the main
// window's caption would after loading it. Printed pages draw text, so the
// command runs in a GUI application. Returns the exit code: 0 done, 2 bad
// usage, 3 the results file or the PDF failed.
int RunPrintCommand(Program& program, const QStringList& arguments);

inline constexpr char kPrintUsage[] =
    "použití: kaven-cli [--home SLOŽKA] print VSTUP.rad -o VÝSTUP.pdf [--tracks 1|2|12]\n";

}  // namespace kaven

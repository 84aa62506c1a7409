#pragma once

namespace kaven {

// "print IN.rad -o OUT.pdf [--tracks 1|2|12]": the run tables of a results
// file printed into a PDF file as the print dialog prints them (both tracks
// unless --tracks says otherwise), the first line naming the file as the main
// window's caption would after loading it.

// Whether the command line is a print command. Printed pages draw text, which
// takes the fonts of a GUI application, so such a run starts its own.
bool PrintCommandWanted(int argc, char** argv);

// The whole run of such a command line, in a GUI application without a
// window. Returns the exit code: 0 done, 2 bad usage, 3 the results file or
// the PDF failed.
int RunPrintCommand(int argc, char** argv);

}  // namespace kaven

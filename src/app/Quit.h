#pragma once

namespace kaven {

struct Program;

// The one question before the program ends: closes the splash window, asks
// whether to end (no is the default; during a run the question says that the
// measurement will be stopped and the tables saved) and, on yes, saves the
// settings. Returns true when the program is to end; the caller then saves the
// window placement, during a run stops the instrument and saves the results
// file (EndRunForQuit of the main commands), and ends the process at once.
bool AskToQuit(Program& program);

}  // namespace kaven

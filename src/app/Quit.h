#pragma once

namespace kaven {

struct Program;

// The one question before the program ends: closes the splash window, asks
// whether to end (no is the default; during a run the question says that the
// measurement will be stopped and the tables saved) and, on yes, saves the
// settings. Returns true when the program is to end; the caller then saves the
// window placement and ends the process, during a run only after STOP has
// ended the run as it always does: its completed repeats evaluated and the
// results file saved.
bool AskToQuit(Program& program);

}  // namespace kaven

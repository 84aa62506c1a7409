#pragma once

namespace kaven {

struct Program;

// The one question before the program ends: closes the splash window, asks
// whether to end (no is the default) and, on yes, saves the settings. Returns
// true when the program is to end; the caller then saves the window placement
// and ends the process at once.
bool AskToQuit(Program& program);

}  // namespace kaven

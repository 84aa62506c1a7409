#pragma once

class QMdiSubWindow;

namespace kaven {

struct Program;
class MDIkaven;
class Napeti;

// The plateau window inside the main window ("PRB" and "Pracovní body"):
// hides both track windows and shows the plateau window maximised, created
// with both tracks cleared when it is not open. What the plateau commands
// keep beyond one window (the plateau table, the track choice, the plateau
// lines) lives with the main window.
void OpenPlateauWindow(Program& program, MDIkaven& mainWindow);

// The plateau window and its frame in the main window's area, while it is
// open; the window menu hides the frame.
Napeti* PlateauWindow(MDIkaven& mainWindow);
QMdiSubWindow* PlateauSubWindow(MDIkaven& mainWindow);

// Whether a command of the plateau window, above all a scan, is running; the
// main window's own commands must then wait.
bool PlateauCommandRunning(MDIkaven& mainWindow);

}  // namespace kaven

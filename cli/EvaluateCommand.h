#pragma once

#include <QStringList>

namespace kaven {

struct Program;

// "evaluate IN.rad [-o OUT.rad]": loads the settings of the program folder and
// the results file, evaluates every row of both tables as the main window's
// "Analýza" does (every question answered no) and saves the tables to OUT, or
// back to IN. `arguments` are the words after the command name.
int RunEvaluateCommand(Program& program, const QStringList& arguments);

}  // namespace kaven

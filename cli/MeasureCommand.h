#pragma once

#include <QStringList>

namespace kaven {

struct Program;

// "measure FILE.rad --rows R1,R2": loads a results file, makes it the current
// one and measures the two rows on the instrument of the settings as START
// does, saving the file after every repeat and at the end. SIGUSR1 is the
// STOP button. Returns the exit code.
int RunMeasureCommand(Program& program, const QStringList& arguments);

}  // namespace kaven

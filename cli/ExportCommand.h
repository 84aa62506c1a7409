#pragma once

#include <QStringList>

namespace kaven {

struct Program;

// "export IN.rad -o OUT.csv [--iso11929 [--gamma G]]": the results file as CSV
// in the user's locale.
int RunExportCommand(Program& program, const QStringList& arguments);

}  // namespace kaven

#pragma once

#include <QString>
#include <QStringList>

namespace kaven {

struct Program;

// The program-wide defaults and the program folder as start-up leaves them
// before the settings are loaded: run state and plateau defaults, the number
// of sound devices, the data folders "UCI", "POZ", "PLT" and "DATA", no
// results file, and an empty "kaven.cfg" where none exists. A step that fails
// is skipped without a word; its trouble shows later where a file is written.
void PrepareProgram(Program& program);

// The program folder: "--home DIR" (or "--home=DIR") on the command line,
// else the environment variable KAVEN_HOME, else the executable's folder.
QString ResolveProgramFolder(const QStringList& arguments, const QString& environmentHome,
                             const QString& executableFolder);

}  // namespace kaven

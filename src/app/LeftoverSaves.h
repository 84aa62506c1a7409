#pragma once

#include <QString>
#include <QStringList>

namespace kaven {

struct Program;

// A save that was killed between writing its temporary file and renaming it
// over the real one leaves that temporary file beside it: the real file's
// name, a dot and six random letters ("VYSLEDKY.RAD.aQbRcS"). Such files
// of the files this program saves, in the program folder and its data
// folders, are removed, each noted in the journal. Call it only while holding
// the folder's lock, so that no save of ours is in progress.
QStringList RemoveLeftoverSaves(Program& program);

// Whether `name` is such a temporary file of one of the program's files.
bool IsLeftoverSaveName(const QString& name);

}  // namespace kaven

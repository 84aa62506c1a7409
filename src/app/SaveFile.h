#pragma once

#include "base/FileIo.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kaven {

struct Program;

// Saves a file of the program as SaveFileAtomically does and notes the save,
// or why it failed, in the program's journal.
std::optional<SaveFailure> SaveProgramFile(Program& program, const QString& path,
                                           const QByteArray& bytes);

// The same for a file that keeps its one previous version beside it
// ("NAME.bak"): `previous` is what the file held before, `hadPrevious` whether
// it existed at all. The previous version is kept first, so at every moment
// both files are whole.
std::optional<SaveFailure> SaveProgramFileKeepingPrevious(Program& program, const QString& path,
                                                          const QByteArray& bytes,
                                                          const QByteArray& previous,
                                                          bool hadPrevious);

// Notes in the journal that `path` was saved, or that it was not and why.
void JournalSave(Program& program, const QString& path,
                 const std::optional<SaveFailure>& failure);

}  // namespace kaven

#include "app/SaveFile.h"

#include "app/Program.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kaven {

void JournalSave(Program& program, const QString& path,
                 const std::optional<SaveFailure>& failure) {
    const QString name = QDir::toNativeSeparators(path);
    program.Log().Add(failure ? u"Soubor %1 NEULOŽEN: %2"_s.arg(name, failure->reason)
                              : u"Uložen soubor %1"_s.arg(name));
}

std::optional<SaveFailure> SaveProgramFile(Program& program, const QString& path,
                                           const QByteArray& bytes) {
    auto failure = SaveFileAtomically(path, bytes);
    JournalSave(program, path, failure);
    return failure;
}

std::optional<SaveFailure> SaveProgramFileKeepingPrevious(Program& program, const QString& path,
                                                          const QByteArray& bytes,
                                                          const QByteArray& previous,
                                                          bool hadPrevious) {
    // A previous version that cannot be kept does not stop the save: the file
    // itself matters more, and its own save says whether the disk is full.
    if (hadPrevious) {
        if (auto kept = KeepPreviousVersion(path, previous)) {
            JournalSave(program, path + u".bak"_s, kept);
        }
    }
    return SaveProgramFile(program, path, bytes);
}

}  // namespace kaven

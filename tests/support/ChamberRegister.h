#pragma once

#include "app/ChamberRecord.h"
#include "base/FileIo.h"
#include "chambers/ChamberFile.h"

#include <QDir>

namespace kaven {

// A program folder with a register of one chamber, so that a start of the
// program asks nothing about missing chambers.
inline void WriteChamberRegister(const QString& folder) {
    const ChamberList chambers{
        ChamberRecord{QStringLiteral("K1        "), 100, 0.25f, QStringLiteral("01.12.2026 08:00 "), 3600}};
    static_cast<void>(WriteFileAtomically(QDir(folder).filePath(QStringLiteral("komory.cfg")),
                                          EncodeChamberList(chambers, {})));
}

}  // namespace kaven

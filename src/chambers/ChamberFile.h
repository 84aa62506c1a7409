#pragma once

#include "app/ChamberRecord.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kaven {

struct Program;

inline constexpr auto kChamberFileName = "komory.cfg";

// "komory.cfg" as it lies on disk: the count at byte 1, then records of 40
// bytes from byte 3 (name 10, background counts 4, efficiency 4, date 16,
// background time 2, 4 unused).
struct ChamberFileContent {
    ChamberList chambers;   // every record the file holds completely, in order
    int declaredCount = 0;  // the count at byte 1
    // The count promises more records than the file holds.
    bool truncated() const { return declaredCount > chambers.size(); }
};

// Reads only the records that lie in `bytes`, however large the count.
ChamberFileContent DecodeChamberList(const QByteArray& bytes);

// The register written over the old file: the count and every record's
// fields; the unused bytes of each record and whatever lies behind the last
// record keep the old bytes, so the file never gets shorter.
QByteArray EncodeChamberList(const ChamberList& chambers, const QByteArray& old);

// Loads "komory.cfg" of the program folder into the register. A missing file
// is created empty (unless `createMissing` is false, for the headless tool);
// a file without chambers gives the "no chambers" box and one blank chamber;
// a file that ends before its count is reached loads its complete records
// and says so; one that cannot be read says why. The register never stays empty.
void LoadChamberList(Program& program, bool createMissing = true);

// Writes the register to "komory.cfg" as one step and makes sure every
// chamber has an efficiency history file (an empty one where none exists).
// Returns the reason when the file could not be written; the old file then
// stays as it was.
std::optional<QString> SaveChamberList(Program& program);

// One blank chamber, the register's stand-in for "no chambers".
ChamberRecord BlankChamber();

}  // namespace kaven

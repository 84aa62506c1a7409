#pragma once

#include "app/ChamberRecord.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace kaven {

// The register grid: column 0 numbers the chambers, columns 1 to 4 hold the
// name, "counts/time" of the background, the efficiency and the date of
// determination, all as the operator edits them.
inline constexpr int kRegisterColumns = 5;
using RegisterCells = std::array<QString, 4>;  // columns 1..4

// A chamber's row as the register shows it.
RegisterCells CellsOfChamber(const ChamberRecord& chamber);

// A row read back: the name cut or padded to 10 characters, the background
// split at its first "/" (a text without one is 0 counts in 1 s), the
// efficiency as a number, the date cut or padded to 16 characters. Numbers
// may be typed with a comma; a text without one counts 0.
ChamberRecord ChamberOfCells(const RegisterCells& cells);

// Why a row cannot be stored, for the operator: a name that would lead its
// history files out of their folders, or a background time that the register
// file cannot hold. Nothing when the row is fine.
std::optional<QString> RegisterRowProblem(const RegisterCells& cells);

// The answer to "Volba počtu komor".
struct ChamberCountAnswer {
    enum Outcome {
        Accepted,     // `count` chambers
        NotPositive,  // warn, then one chamber
        TooMany,      // beyond what the register file can count; nothing changes
    };
    Outcome outcome = Accepted;
    int count = 1;
};
ChamberCountAnswer ReadChamberCount(QStringView answer);

// The register with `count` records: the first ones keep their content, new
// ones are blank.
void ResizeChamberList(ChamberList& chambers, int count);

// Removes the chamber of grid row `row` (1-based): the records after it move
// up whole. The register never becomes empty: removing the only chamber
// leaves it in place.
void RemoveChamberAt(ChamberList& chambers, int row);

// What the cell editor starts with: the cell's own text, except that an
// empty cell of row 2 or below proposes the text above it and an empty date
// cell of row 1 the time `now`.
QString RegisterEditorStart(int row, int column, const QString& cell, const QString& above,
                            const QDateTime& now);

}  // namespace kaven

#pragma once

#include <cstdint>

namespace kaven {

struct Program;

// Offers the background measured in a row (kind POZ) to the chamber named in
// its column 3: on yes the chamber's background counts and time take the
// values, dated now, the register is saved and, with `appendHistory`, the
// entry goes into the chamber's background history. A name that is not in
// the register changes nothing, without a word.
void SaveChamberBackground(Program& program, int track, int row, float counts, std::int16_t time,
                           bool appendHistory);

// The analysis of a background row: counts and time from its column 10
// (0 and 0 without a "/"), offered to the chamber without a history entry.
void SaveBackgroundFromRow(Program& program, int track, int row);

}  // namespace kaven

#pragma once

namespace kaven {

struct Program;

// Half-life of the working-point etalon's nuclide, in days.
inline constexpr double kEtalonHalfLifeDays = 1.63082e12;

// The check of a track's working point from a row (kind PRB) that counted the
// track's etalon: the measured U = N / (A 1000), N the counts of column 12 and
// A the etalon's activity in kBq brought to today, against the efficiency U
// of the track's working point; the verdict goes to the operator. A stored
// efficiency of 0 or less is taken as 1, in the settings as well.
void CheckWorkingPoint(Program& program, int track, int row);

}  // namespace kaven

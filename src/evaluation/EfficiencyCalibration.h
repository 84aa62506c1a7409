#pragma once

namespace kaven {

struct Program;

// The calibration of a chamber from an etalon row (kind UCI) of the track's
// table: eps = (Nv/tv - Np/tp) / A_Ra * C / (B A) in 1/(Bq.s), with the counts
// of the row and of the chamber's background, the etalon's Ra-226 activity
// A_Ra (column 14) and the factors A, B, C. The efficiency goes into column 11
// in "0.0000"; when the operator agrees it becomes the chamber's efficiency in
// the register, dated with the circulation start, and an entry of the
// chamber's efficiency history. Any calculation failure ends the calibration
// with the error box and changes neither the cell nor the register.
void CalibrateEfficiencyRow(Program& program, int track, int row);

}  // namespace kaven

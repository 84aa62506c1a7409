#pragma once

namespace kaven {

struct Program;

// The main window's "Analýza": every row of track 1's table, then of track
// 2's, evaluated by its kind: a POZ row offers its background to its chamber
// (without a history entry), a VZO row gets its activity, a UCI row its
// efficiency; other rows are left alone. The evaluations ask their own questions;
// a quantile of 0 is pointed out once, before the first water sample.
void EvaluateTables(Program& program);

}  // namespace kaven

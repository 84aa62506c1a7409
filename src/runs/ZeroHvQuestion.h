#pragma once

#include "base/PerTrack.h"

namespace kaven {

struct Program;

// Before a START counts: a track whose row would be measured (a position
// above 0 on a row of a measured kind) while its high voltage goes to the
// instrument as 0 V is asked about first, "VN trasy T je 0 V. Chcete přesto
// měřit ?", No the default; track 1 first. False when the operator said no
// to one of them: nothing is measured.
bool ConfirmMeasuringAtZeroHv(Program& program, const PerTrack<int>& rows);

}  // namespace kaven

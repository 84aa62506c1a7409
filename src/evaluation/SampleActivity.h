#pragma once

namespace kaven {

struct Program;

// The evaluation of a water-sample row (kind VZO) of the track's table: the
// Rn-222 activity a in Bq/l, the decision threshold NVA, the detection limit
// NDA, the combined uncertainty NMP and the relative uncertainty in percent,
// written into columns 14 to 18 in "0.0000E+00". With the counts Nv/tv of the
// sample and Np/tp of the chamber's background, the efficiency eps in
// 1/(Bq.s), the volume V in litres and the decay factors B, C, D,
// and g = C / (B D):
//   a   = (Nv/tv - Np/tp) / (eps V) g
//   NVA = k(1-alpha) sqrt(Np (1 + tp/tv)) / (eps V tp) g
//   NDA = k(1-beta)^2 / (eps V tv) g + 2 NVA
//   NMP = sqrt((s a)^2 + |Nv/tv^2 + Np/tp^2| / (eps V)^2 g^2), s the relative
//         uncertainty of the settings; the counting term carries the same
//         correction g as the activity it belongs to.
// Inputs that make no sense (no background pair, eps, V, B or D not above 0)
// give the information box and leave the row as it is. A calculation failure
// ends the evaluation on track 1; on track 2 the evaluation goes on with the
// steps that do not need the failed value.
void EvaluateSampleRow(Program& program, int track, int row);

}  // namespace kaven

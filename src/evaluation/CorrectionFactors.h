#pragma once

#include <QString>

namespace kaven {

// Decay constant of Rn-222 (half-life 91.76 h), per hour and per day.
inline constexpr double kRn222DecayPerHour = 0.007554;
inline constexpr double kRn222DecayPerDay = 24 * kRn222DecayPerHour;

// A: ingrowth of Rn-222 in a closed etalon over t1 days, 1 - exp(-0.181296 t1).
float FactorA(double t1Days);
// B: decay between the end of the circulation and the start of counting,
// exp(-0.007554 t2), t2 in hours.
float FactorB(double t2Hours);
// C: decay during the counting time t3 (hours), 0.007554 t3 / (1 - exp(-0.007554 t3));
// 0 when t3 is not above 0.
float FactorC(double t3Hours);
// D: decay between sampling and the end of the circulation, exp(-0.007554 t4), t4 in hours.
float FactorD(double t4Hours);

// A factor cell: the factor in "0.00000", " / ", the time in "###0.00".
QString FactorText(double factor, double time);

}  // namespace kaven

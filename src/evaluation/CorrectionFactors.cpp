/*
 * The exponential Rn-222 factors are computed in double precision and narrowed to float, and
 * FactorText joins a factor and its time with the slash that row readers test for.
 */
#include "evaluation/CorrectionFactors.h"

#include "base/NumberFormat.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

float FactorA(double t1Days) {
    return static_cast<float>(1.0 - std::exp(-kRn222DecayPerDay * t1Days));
}

float FactorB(double t2Hours) {
    return static_cast<float>(std::exp(-kRn222DecayPerHour * t2Hours));
}

float FactorC(double t3Hours) {
    // A time of 0 would give 0 / 0 below. One hour gives 0.007554 / 0.0075255 = 1.00378.
    if (!(t3Hours > 0)) {
        return 0.0f;
    }
    const double decay = kRn222DecayPerHour * t3Hours;
    return static_cast<float>(decay / (1.0 - std::exp(-decay)));
}

float FactorD(double t4Hours) {
    return static_cast<float>(std::exp(-kRn222DecayPerHour * t4Hours));
}

QString FactorText(double factor, double time) {
    return FormatNumber(factor, u"0.00000") + u" / "_s + FormatNumber(time, u"###0.00");
}

}  // namespace kaven

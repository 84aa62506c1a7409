/*
 * Computes the mean and spread of a list of values and sorts a value by its distance from that
 * mean, measured in standard deviations.
 */
#include "chambers/ui/ControlLimits.h"

#include <cmath>

namespace kaven {

ControlLimits ComputeControlLimits(const QList<double>& values) {
    ControlLimits limits;
    limits.count = static_cast<int>(values.size());
    if (values.isEmpty()) {
        return limits;
    }
    double sum = 0;
    for (const double v : values) {
        sum += v;
    }
    limits.mean = sum / static_cast<double>(values.size());
    if (values.size() < 2) {
        return limits;
    }
    // Two passes: the deviations from the mean are small beside the values.
    double squares = 0;
    for (const double v : values) {
        squares += (v - limits.mean) * (v - limits.mean);
    }
    limits.deviation = std::sqrt(squares / static_cast<double>(values.size() - 1));
    return limits;
}

ControlZone ZoneOf(const ControlLimits& limits, double value) {
    if (!limits.HasLimits()) {
        return ControlZone::Inside;
    }
    const double distance = std::abs(value - limits.mean);
    // A value exactly on a limit belongs to the inner zone: 1, 2 and 3 give mean 2 and deviation
    // 1, so 5 is Warning and 4 is Inside.
    if (distance > 3 * limits.deviation) {
        return ControlZone::Action;
    }
    if (distance > 2 * limits.deviation) {
        return ControlZone::Warning;
    }
    return ControlZone::Inside;
}

}  // namespace kaven

#pragma once

#include <QList>

namespace kaven {

// The control chart over the entries a history chart shows: their mean and
// sample standard deviation, with the warning limits at 2 and the action
// limits at 3 standard deviations around the mean.
struct ControlLimits {
    int count = 0;  // values the limits are made of
    double mean = 0;
    double deviation = 0;  // sample standard deviation (n - 1)

    // Limits need a spread, so at least two values.
    bool HasLimits() const { return count >= 2; }
    double Lower(int sigmas) const { return mean - sigmas * deviation; }
    double Upper(int sigmas) const { return mean + sigmas * deviation; }
};

ControlLimits ComputeControlLimits(const QList<double>& values);

enum class ControlZone {
    Inside,   // within the warning limits, or no limits
    Warning,  // beyond 2 standard deviations
    Action,   // beyond 3 standard deviations
};

ControlZone ZoneOf(const ControlLimits& limits, double value);

}  // namespace kaven

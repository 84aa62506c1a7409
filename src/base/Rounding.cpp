/*
 * Rounds to whole numbers with ties to even; both integer conversions share one template that
 * checks the range before it casts.
 */
#include "base/Rounding.h"

#include <cmath>
#include <limits>

namespace kaven {

double RoundHalfEven(double value) {
    // The default floating-point environment rounds to nearest, ties to even.
    return std::nearbyint(value);
}

namespace {

template <typename Int>
std::optional<Int> ToInteger(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double rounded = RoundHalfEven(value);
    // Checked after rounding, since 32767.5 becomes 32768 and no longer fits 16 bits. Casting a
    // double outside the range is undefined behaviour.
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::nullopt;
    }
    return static_cast<Int>(rounded);
}

}  // namespace

std::optional<std::int16_t> ToInt16(double value) { return ToInteger<std::int16_t>(value); }

std::optional<std::int32_t> ToInt32(double value) { return ToInteger<std::int32_t>(value); }

}  // namespace kaven

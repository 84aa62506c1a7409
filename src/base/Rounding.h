#pragma once

#include <cstdint>
#include <optional>

namespace kaven {

// Nearest integer, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double value);

// Halves-to-even conversion into a 16-bit signed integer; empty when the
// result does not fit (the overflow that callers report as a calculation error).
std::optional<std::int16_t> ToInt16(double value);

// The same into a 32-bit signed integer.
std::optional<std::int32_t> ToInt32(double value);

}  // namespace kaven

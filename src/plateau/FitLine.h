#pragma once

#include <array>

namespace kaven {

// A curve of the plateau analysis: values at indices 1..100 (index 0 unused).
using PlateauCurve = std::array<float, 101>;

struct FittedLine {
    float intercept = 0.0f;
    float slope = 0.0f;
};

// The least-squares straight line y = slope x + intercept through the points
// from..to of x and y. The sums are kept in single precision, as plateau
// results have always been worked out, so that a working point found again
// from an old file comes out the same. An index outside 1..100 adds nothing
// to the sums but still counts in n = to - from + 1, as if the point lay at
// the origin. With n <= 0 `line` is left as it is; with a zero determinant
// both results are 0.
void FitLine(const PlateauCurve& x, const PlateauCurve& y, int from, int to, FittedLine& line);

}  // namespace kaven

/*
 * Gathers the four sums of the normal equations in one pass and solves them for slope and
 * intercept.
 */
#include "plateau/FitLine.h"

namespace kaven {

void FitLine(const PlateauCurve& x, const PlateauCurve& y, int from, int to, FittedLine& line) {
    const int n = to - from + 1;
    if (n <= 0) {
        return;
    }
    line = FittedLine{};
    float sx = 0.0f;
    float sxx = 0.0f;
    float sy = 0.0f;
    float sxy = 0.0f;
    for (int i = from; i <= to; ++i) {
        if (i < 1 || i > 100) {
            continue;
        }
        const float xi = x[static_cast<std::size_t>(i)];
        const float yi = y[static_cast<std::size_t>(i)];
        sx += xi;
        sxx += xi * xi;
        sy += yi;
        sxy += xi * yi;
    }
    const auto count = static_cast<float>(n);
    // Points (1, 3) and (2, 5) give sx = 3, sxx = 5, sy = 8, sxy = 13 and a determinant of 2 * 5 -
    // 3 * 3 = 1, hence intercept 40 - 39 = 1 and slope 26 - 24 = 2. Equal x values make it zero.
    const float determinant = count * sxx - sx * sx;
    if (determinant != 0.0f) {
        line.intercept = (sxx * sy - sx * sxy) / determinant;
        line.slope = (count * sxy - sx * sy) / determinant;
    }
}

}  // namespace kaven

#include "plateau/FitLine.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace kaven {
namespace {

struct FitCase {
    const char* name;
    std::initializer_list<float> x;  // at indices 1, 2, ...
    std::initializer_list<float> y;
    int from;
    int to;
    FittedLine expected;
};

PlateauCurve Curve(std::initializer_list<float> values) {
    PlateauCurve curve{};
    std::size_t i = 1;
    for (const float v : values) {
        curve[i++] = v;
    }
    return curve;
}

// Each expected line worked out from the sums: D = n Sxx - Sx^2,
// intercept = (Sxx Sy - Sx Sxy) / D, slope = (n Sxy - Sx Sy) / D.
const FitCase kCases[] = {
    // Sx 6, Sxx 14, Sy 21, Sxy 46, D 6: (294 - 276) / 6, (138 - 126) / 6.
    {"points on a line", {1, 2, 3}, {5, 7, 9}, 1, 3, {3.0f, 2.0f}},
    // Indices -2..0 add nothing but n is 5: Sx 3, Sxx 5, Sy 4, Sxy 7, D 16.
    {"indices below 1 count in n", {1, 2}, {1, 3}, -2, 2, {-1.0f / 16, 23.0f / 16}},
    // In single precision 2^24 + 1 is 2^24, so Sy stays 16777216 and Sxy
    // becomes 16777220 (2^24 + 2 + 3, the tie rounded to even); in double
    // the slope would be -8388607.5.
    {"sums in single precision", {1, 2, 3}, {16777216, 1, 1}, 1, 3, {22369618.0f, -8388606.0f}},
    // All x alike: D = 0, both results 0.
    {"no spread in x", {5, 5, 5}, {1, 2, 3}, 1, 3, {0.0f, 0.0f}},
};

TEST(FitLine, LeastSquaresLineAsTheSumsGiveIt) {
    for (const FitCase& c : kCases) {
        FittedLine line{7.0f, 8.0f};
        FitLine(Curve(c.x), Curve(c.y), c.from, c.to, line);
        EXPECT_EQ(line.intercept, c.expected.intercept) << c.name;
        EXPECT_EQ(line.slope, c.expected.slope) << c.name;
    }
}

TEST(FitLine, EmptyRangeLeavesTheLineAlone) {
    FittedLine line{7.0f, 8.0f};
    FitLine(Curve({1, 2}), Curve({1, 2}), 5, 4, line);
    EXPECT_EQ(line.intercept, 7.0f);
    EXPECT_EQ(line.slope, 8.0f);
}

}  // namespace
}  // namespace kaven

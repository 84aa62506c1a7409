#include "evaluation/NormalDistribution.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kaven {
namespace {

TEST(NormalDistribution, KnownValues) {
    EXPECT_NEAR(NormalCdf(0), 0.5, 1e-16);
    EXPECT_NEAR(NormalCdf(1), 0.8413447460685429, 1e-15);
    EXPECT_NEAR(NormalCdf(-5) / 2.866515718791939e-07, 1, 1e-13);
    EXPECT_NEAR(NormalCdf(-30) / 4.906713927148187e-198, 1, 1e-12);

    const struct {
        double p, quantile;
    } quantiles[] = {
        {0.5, 0},
        {0.9, 1.2815515655446004},
        {0.95, 1.6448536269514722},
        {0.975, 1.959963984540054},
        {0.99, 2.3263478740408408},
        {0.025, -1.959963984540054},
        {1e-10, -6.361340902404056},
    };
    for (const auto& [p, quantile] : quantiles) {
        EXPECT_NEAR(NormalQuantile(p), quantile, 1e-14 * (1 + std::fabs(quantile))) << p;
    }
    EXPECT_TRUE(std::isnan(NormalQuantile(0)));
    EXPECT_TRUE(std::isnan(NormalQuantile(1)));
    EXPECT_TRUE(std::isnan(NormalQuantileOfLog(0)));
}

TEST(NormalDistribution, QuantileInvertsTheDistributionFunctionOverTheWholeRange) {
    for (double p = 1e-300; p < 0.5; p *= 7.3) {
        const double x = NormalQuantile(p);
        // A quantile correct to the last place moves Phi by about x^2 of them.
        EXPECT_NEAR(NormalCdf(x) / p, 1, 1e-15 * (4 + x * x)) << p;
    }
}

TEST(NormalDistribution, TheFarLowerTailInLogarithms) {
    // The asymptotic series ln Phi(x) = -x^2/2 - ln(-x sqrt(2 pi))
    // + ln(1 - 1/x^2 + 3/x^4 - 15/x^6 + 105/x^8 ...), far below x = -30.
    for (const double x : {-40.0, -100.0, -1000.0}) {
        const double x2 = x * x;
        const double series =
            -x2 / 2 - std::log(-x * std::sqrt(2 * std::numbers::pi)) +
            std::log(1 - 1 / x2 + 3 / (x2 * x2) - 15 / (x2 * x2 * x2) + 105 / (x2 * x2 * x2 * x2));
        EXPECT_NEAR(LogNormalCdf(x), series, 1e-13 * std::fabs(series)) << x;
        EXPECT_NEAR(NormalQuantileOfLog(series), x, 1e-12 * std::fabs(x)) << x;
        // phi/Phi lies just above -x.
        EXPECT_GT(DensityOverCdf(x), -x);
        EXPECT_LT(DensityOverCdf(x), -x + 1.0 / -x);
    }
    // Both sides of the switch to the continued fraction agree.
    EXPECT_NEAR(LogNormalCdf(-30.000001), std::log(NormalCdf(-30.000001)), 1e-12 * 455);
    EXPECT_NEAR(LogNormalCdf(-29.999999), std::log(NormalCdf(-29.999999)), 1e-12 * 455);
    EXPECT_NEAR(DensityOverCdf(-30.000001) / DensityOverCdf(-29.999999), 1, 1e-7);
    // And so do both ways into the quantile.
    EXPECT_NEAR(NormalQuantileOfLog(-699.9), NormalQuantileOfLog(-700.1), 0.01);
    EXPECT_NEAR(LogNormalCdf(NormalQuantileOfLog(-700.1)), -700.1, 1e-12 * 700);
    EXPECT_NEAR(LogNormalCdf(3), std::log(0.9986501019683699), 1e-15);
    EXPECT_NEAR(DensityOverCdf(0), 2 / std::sqrt(2 * std::numbers::pi), 1e-15);
}

}  // namespace
}  // namespace kaven

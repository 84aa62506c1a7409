/*
 * Checks the statistics behind a control chart: ComputeControlLimits turns a list of values into
 * count, mean and sample deviation, and ZoneOf places a value in a zone by its distance from that
 * mean. The cases run from ordinary data through tightly packed values to lists too short to have
 * a spread.
 */
#include "chambers/ui/ControlLimits.h"

#include <gtest/gtest.h>

namespace kaven {
namespace {

TEST(ControlLimits, MeanAndSampleDeviationOfTheShownValues) {
    // 2, 4, 4, 4, 5, 5, 7, 9: mean 5, squared deviations 32 over 7 degrees of freedom.
    const ControlLimits limits = ComputeControlLimits({2, 4, 4, 4, 5, 5, 7, 9});
    EXPECT_EQ(limits.count, 8);
    EXPECT_DOUBLE_EQ(limits.mean, 5.0);
    EXPECT_DOUBLE_EQ(limits.deviation, std::sqrt(32.0 / 7.0));
    EXPECT_DOUBLE_EQ(limits.Upper(2), 5.0 + 2 * std::sqrt(32.0 / 7.0));
    EXPECT_DOUBLE_EQ(limits.Lower(3), 5.0 - 3 * std::sqrt(32.0 / 7.0));

    // Efficiencies are small numbers close together: the spread must survive.
    const ControlLimits small = ComputeControlLimits({0.012301, 0.012299, 0.012301, 0.012299});
    EXPECT_NEAR(small.mean, 0.0123, 1e-15);
    EXPECT_NEAR(small.deviation, std::sqrt(4 * 1e-12 / 3), 1e-15);
}

TEST(ControlLimits, ZonesLieBeyondTwoAndThreeDeviations) {
    // The bounds are 96 and 104 for two deviations, 94 and 106 for three. A value exactly on a
    // bound stays in the inner zone: 104 is Inside, 106 is Warning.
    const ControlLimits limits{10, 100.0, 2.0};
    const struct {
        double value;
        ControlZone zone;
    } cases[] = {{100, ControlZone::Inside},   {104, ControlZone::Inside},
                 {95.9, ControlZone::Warning}, {106, ControlZone::Warning},
                 {106.1, ControlZone::Action}, {93.5, ControlZone::Action}};
    for (const auto& c : cases) {
        EXPECT_EQ(ZoneOf(limits, c.value), c.zone) << c.value;
    }
}

TEST(ControlLimits, FewerThanTwoValuesHaveNoLimits) {
    EXPECT_EQ(ComputeControlLimits({}).count, 0);
    const ControlLimits one = ComputeControlLimits({0.5});
    EXPECT_DOUBLE_EQ(one.mean, 0.5);
    EXPECT_FALSE(one.HasLimits());
    // Without limits nothing can lie beyond them, so even 100 against a mean of 0.5 is Inside.
    EXPECT_EQ(ZoneOf(one, 100.0), ControlZone::Inside);
    const ControlLimits flat = ComputeControlLimits({3, 3, 3});
    EXPECT_EQ(flat.deviation, 0.0);
    EXPECT_EQ(ZoneOf(flat, 3.0), ControlZone::Inside);
}

}  // namespace
}  // namespace kaven

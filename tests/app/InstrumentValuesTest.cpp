/*
 * Checks the guards that stand between the entered values and the instrument: high voltage,
 * counting time and the counting windows. Each guard answers with nothing when the value can be
 * sent, or with a message for the operator. The window checks start from default settings and
 * spoil one field at a time, so the order of the steps matters.
 */
#include "app/InstrumentValues.h"

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(InstrumentValues, OnlyWhatTheFrameCarriesGoesToTheInstrument) {
    struct Case {
        double hv;
        bool refused;
    };
    for (const Case c : {Case{0, false}, Case{650, false}, Case{65535, false}, Case{-0.5, true},
                         Case{65535.5, true}, Case{kNaN, true}, Case{kInf, true},
                         Case{-kInf, true}}) {
        EXPECT_EQ(HvProblem(1, c.hv).has_value(), c.refused) << c.hv;
    }
    // NaN is named in words and explained, since it fails every comparison with the limits 0 and
    // 65535.
    EXPECT_EQ(*HvProblem(2, kNaN),
              u"Vysoké napětí trasy č.2 má hodnotu NaN (není číslo), kterou nelze do přístroje "
              u"poslat (platí 0 až 65535 V). Opravte ji v servisním nastavení."_s);

    for (const double seconds : {1.0, 600.0, 16382.0}) {
        EXPECT_FALSE(CountingTimeProblem(seconds)) << seconds;
    }
    // The range is closed at 16382: 16383 is already refused, and so is zero.
    for (const double seconds : {0.0, 16383.0, kNaN, kInf}) {
        EXPECT_TRUE(CountingTimeProblem(seconds)) << seconds;
    }
}

TEST(InstrumentValues, CountingWindowsLieInsideTheSpectrum) {
    Settings s;
    EXPECT_FALSE(RunValuesProblem(s));  // the defaults: 0 V, windows 1..255
    // A window of a single channel, 5 to 5, is valid; 257 below lies past the last channel.
    s.PlateauRoiLow[2] = 5;
    s.PlateauRoiHigh[2] = 5;
    EXPECT_FALSE(CountingWindowProblem(s, 2, true));
    s.PlateauRoiHigh[2] = 257;
    EXPECT_TRUE(CountingWindowProblem(s, 2, true));
    // Only the windows of the chosen tracks matter to a plateau scan.
    EXPECT_FALSE(PlateauValuesProblem(s, {true, false}, 10));
    EXPECT_TRUE(PlateauValuesProblem(s, {false, true}, 10));
    // Track 1 is in order here, so the refusal comes from the 0 alone.
    EXPECT_TRUE(PlateauValuesProblem(s, {true, false}, 0));
    s.MeasureRoiLow[1] = 0;
    EXPECT_TRUE(RunValuesProblem(s));
    s.MeasureRoiLow[1] = 200;
    s.MeasureRoiHigh[1] = 100;
    EXPECT_TRUE(RunValuesProblem(s));
}

}  // namespace
}  // namespace kaven

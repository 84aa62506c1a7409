/*
 * Checks the correction factors from their formulas through to the cell text and back. A factor is
 * computed from a time in hours, stored as "factor / hours" with rounded decimals, and later read
 * back from the part before the slash. The row functions take their times from other cells, write
 * the factor cell and also return the value. Input that cannot be read or does not fit its number
 * type raises CalculationFailure.
 */
#include "evaluation/CorrectionFactors.h"

#include "RowFixture.h"
#include "evaluation/CalculationTrap.h"
#include "evaluation/RowQuantities.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

TEST(CorrectionFactors, TheLabsWorkedValues) {
    EXPECT_EQ(FactorText(FactorA(7), 7), u"0.71891 / 7.00"_s);
    EXPECT_EQ(FactorText(FactorA(10), 10), u"0.83683 / 10.00"_s);
    EXPECT_EQ(FactorText(0.5, 12), u"0.50000 / 12.00"_s);
    RunTable table(1);
    table.Create(1);
    table.SetCell(1, TimeRepeats, u"1800/2"_s);
    // The counting time is seconds times repeats: 1800 s * 2 = 3600 s, or 1 hour, so C = 0.007554
    // / (1 - exp(-0.007554)) = 1.00378.
    EXPECT_NEAR(ComputeCFromTime(table, 1), 1.0037818, 1e-6);
    EXPECT_EQ(table.Cell(1, ParamC), u"1.00378 / 1.00"_s);
}

TEST(CorrectionFactors, FormulasAgainstTheirClosedForms) {
    for (const double t : {0.5, 7.0, 30.0, 250.0}) {
        EXPECT_FLOAT_EQ(FactorA(t), static_cast<float>(1 - std::exp(-0.181296 * t)));
        EXPECT_FLOAT_EQ(FactorB(t), static_cast<float>(std::exp(-0.007554 * t)));
        EXPECT_FLOAT_EQ(FactorD(t), static_cast<float>(std::exp(-0.007554 * t)));
        EXPECT_FLOAT_EQ(FactorC(t),
                        static_cast<float>(0.007554 * t / (1 - std::exp(-0.007554 * t))));
    }
    // The closed form is 0/0 at zero time, so C is defined as 0 there and for negative times. B
    // has no such cut and rises above 1 for a negative time.
    EXPECT_EQ(FactorC(0), 0.0f);
    EXPECT_EQ(FactorC(-2), 0.0f);
    EXPECT_FLOAT_EQ(FactorB(-10), static_cast<float>(std::exp(0.07554)));
}

TEST(CorrectionFactors, FactorCellsInTheLocalesDecimalSeparator) {
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    EXPECT_EQ(FactorText(FactorA(7), 7), u"0,71891 / 7,00"_s);
    EXPECT_FLOAT_EQ(ReadFactor(u"0,71891 / 7,00"), 0.71891f);
    // The default locale is global to the process, so it is set back here for the tests that
    // follow. Reading accepts the comma under the C locale too.
    QLocale::setDefault(QLocale::c());
    EXPECT_FLOAT_EQ(ReadFactor(u"0,71891 / 7,00"), 0.71891f);
    EXPECT_EQ(ReadFactor(u"0.71891"), 0.0f);  // no slash: no factor
}

TEST(RowTimes, BAndDFromTheRowsDateTimes) {
    RunTable table(1);
    table.Create(1);
    FillRow(table, 1,
            {{SamplingTime, u"01.03.2024 08:00"_s},
             {CirculationStart, u"05.03.2024 08:00"_s},
             {CirculationMinutes, u"45"_s},
             {StartTime, u"06.03.2024 10:00"_s}});
    // t2 = 24 (1 day 2 h) - 0.75 h, t4 = 24 (4 days) + 0.75 h
    const double t2 = 26 - 0.75;
    const double t4 = 96 + 0.75;
    EXPECT_FLOAT_EQ(ComputeBFromTimes(table, 1), static_cast<float>(std::exp(-0.007554 * t2)));
    EXPECT_EQ(table.Cell(1, ParamB), FactorText(FactorB(t2), t2));
    EXPECT_EQ(table.Cell(1, ParamB), u"0.82635 / 25.25"_s);
    EXPECT_FLOAT_EQ(ComputeDFromTimes(table, 1), static_cast<float>(std::exp(-0.007554 * t4)));
    EXPECT_EQ(table.Cell(1, ParamD), u"0.48150 / 96.75"_s);
    // 90.5 minutes round to the even 90.
    EXPECT_DOUBLE_EQ(CirculationHours(u"90.5"), 1.5);
}

TEST(RowTimes, UnreadableTimesAreCalculationFailures) {
    RunTable table(1);
    table.Create(1);
    FillRow(table, 1,
            {{CirculationStart, u"31.02.2024 10:00"_s},
             {StartTime, u"06.03.2024 10:00"_s},
             {CirculationMinutes, u"30"_s}});
    EXPECT_THROW(ComputeBFromTimes(table, 1), CalculationFailure);
    // The failure comes before the cell is written, so no partial factor is left behind.
    EXPECT_TRUE(table.Cell(1, ParamB).isEmpty());
    table.SetCell(1, CirculationStart, QString());
    EXPECT_THROW(ComputeBFromTimes(table, 1), CalculationFailure);
    // Minutes and counting times are limited to 16 bits, with 32767 the largest accepted; 1e39
    // exceeds the range of a float.
    EXPECT_THROW(CirculationHours(u"40000"), CalculationFailure);
    EXPECT_THROW(ReadCountPair(u"10/32768"), CalculationFailure);
    EXPECT_THROW(ReadDecimal(u"1e39"), CalculationFailure);
    EXPECT_EQ(ReadCountPair(u"10/32767")->time, 32767);
    EXPECT_EQ(ReadCountPair(u"12,5 / 600.5")->counts, 12.5f);
    // The time is rounded to a whole number, halves to even, while the counts keep their fraction.
    EXPECT_EQ(ReadCountPair(u"12,5 / 600.5")->time, 600);
    EXPECT_FALSE(ReadCountPair(u"1234"));
}

}  // namespace
}  // namespace kaven

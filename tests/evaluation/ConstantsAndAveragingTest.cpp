/*
 * Checks how a stored constant selects a quantile row, and how repeated counts end up in a table
 * cell. The second path reads time and repeat count from one cell, sums the ticked counts, then
 * writes the sum over the total time. The row's code decides which column receives that pair.
 */
#include "evaluation/ResultsAveraging.h"
#include "evaluation/StatisticalConstants.h"

#include "RowFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

TEST(StatisticalConstants, TheStoredConstantSelectsItsRow) {
    EXPECT_EQ(QuantileRowFor(2.326f), 1);
    EXPECT_EQ(QuantileRowFor(1.645f), 2);
    EXPECT_EQ(QuantileRowFor(1.282f), 3);
    // A value that matches neither upper constant lands on row 3, even 1.6449, which is not
    // rounded to 1.645.
    EXPECT_EQ(QuantileRowFor(0.0f), 3);
    EXPECT_EQ(QuantileRowFor(1.6449f), 3);
    EXPECT_EQ(QuantileOfRow(QuantileRowFor(0.0f)), 1.282f);
    EXPECT_EQ(kQuantileRows[0].confidence, u"0,99      ");
    EXPECT_EQ(kQuantileRows[0].confidence.size(), 10);
}

TEST(ResultsAveraging, SumOfTheTickedRepeatsWrittenBack) {
    RunTable table(1);
    table.Create(3);
    FillRow(table, 1, {{Code, u"VZO"_s}, {TimeRepeats, u"600/3"_s}});
    const RowRepeats repeats = ReadRowRepeats(table.Cell(1, TimeRepeats));
    EXPECT_EQ(repeats.time, 600);
    EXPECT_EQ(repeats.count, 3);
    const std::array<QString, 3> counts = {u"100"_s, u"120"_s, u"400"_s};

    const RepeatSum two = Vyp_prum(counts, {true, true, false});
    EXPECT_EQ(two.sum, 220);
    EXPECT_EQ(two.ticked, 2);
    WriteRepeatSum(table, 1, two, repeats.time);
    EXPECT_EQ(table.Cell(1, SampleCounts), u"220/1200"_s);

    // With nothing ticked the time still counts once, giving 0/600 and not a zero divisor.
    WriteRepeatSum(table, 1, Vyp_prum(counts, {false, false, false}), repeats.time);
    EXPECT_EQ(table.Cell(1, SampleCounts), u"0/600"_s);

    FillRow(table, 2, {{Code, u"POZ"_s}});
    WriteRepeatSum(table, 2, Vyp_prum(counts, {true, true, true}), 3600);
    EXPECT_EQ(table.Cell(2, BackgroundCounts), u"620/10800"_s);
    EXPECT_TRUE(table.Cell(2, SampleCounts).isEmpty());
}

TEST(ResultsAveraging, RepeatsOfTheTimeCell) {
    EXPECT_EQ(ReadRowRepeats(u"600/5").count, 5);
    EXPECT_EQ(ReadRowRepeats(u"600").time, 600);
    EXPECT_EQ(ReadRowRepeats(u"600").count, 1);
    EXPECT_EQ(ReadRowRepeats(u"").time, 0);
    // Halves go to the even number; rounding them up would give 13 + 14 = 27. The unreadable x
    // adds nothing.
    EXPECT_EQ(Vyp_prum({u"12.5"_s, u"13.5"_s, u"x"_s}, {true, true, true}).sum, 12 + 14);
}

}  // namespace
}  // namespace kaven

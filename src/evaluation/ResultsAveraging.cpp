/*
 * Reads the repeats of a row from its t/n cell, adds up the counts the operator ticked, and writes
 * the sum back as a counts/time cell. Numbers from text pass through WholeNumber, so odd input
 * becomes a bounded integer.
 */
#include "evaluation/ResultsAveraging.h"

#include "app/RunTable.h"
#include "base/NumberFormat.h"
#include "base/Rounding.h"
#include "base/TextNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kaven {

namespace {

// Halves to even, saturating where the text holds more than 32 bits can.
std::int32_t WholeNumber(double value) {
    // NaN must be caught first: clamp would let it through, and converting it to an integer is
    // undefined.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double low = std::numeric_limits<std::int32_t>::min();
    constexpr double high = std::numeric_limits<std::int32_t>::max();
    // Clamping before the cast keeps it defined: 2.5 gives 2, 3e9 gives 2147483647.
    return static_cast<std::int32_t>(std::clamp(RoundHalfEven(value), low, high));
}

}  // namespace

RowRepeats ReadRowRepeats(QStringView timeRepeats) {
    if (const auto pair = SplitPair(timeRepeats)) {
        return {WholeNumber(pair->left), WholeNumber(pair->right)};
    }
    return {WholeNumber(LeadingNumber(ToDecimalPoint(timeRepeats))), 1};
}

RepeatSum Vyp_prum(const std::array<QString, 3>& counts, const std::array<bool, 3>& ticked) {
    RepeatSum result;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (ticked[i]) {
            result.sum += WholeNumber(LeadingNumber(counts[i]));
            ++result.ticked;
        }
    }
    return result;
}

void WriteRepeatSum(RunTable& table, int row, const RepeatSum& sum, std::int32_t repeatTime) {
    // With nothing ticked the cell reads "0/600" for a 600 s repeat, never a time of 0 repeats.
    const int repeats = std::max(sum.ticked, 1);
    const int column =
        table.Cell(row, Code) == RowKind::Background ? BackgroundCounts : SampleCounts;
    table.SetCell(row, column,
                  FormatNumber(static_cast<double>(sum.sum), u"#####0") + u'/' +
                      FormatNumber(static_cast<double>(repeats) * repeatTime, u"####0"));
}

}  // namespace kaven

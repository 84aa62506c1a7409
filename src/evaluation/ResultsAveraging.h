#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>

namespace kaven {

class RunTable;

// The repeats a row was measured with, as the results dialog reads its t/n
// cell: t and n each the leading number rounded to an integer; a cell without
// "/" is one repeat of the whole cell's time. n is not limited here; the
// dialog shows at most three.
struct RowRepeats {
    std::int32_t time = 0;  // s, one repeat
    std::int32_t count = 1;
};
RowRepeats ReadRowRepeats(QStringView timeRepeats);

// The sum of the ticked repeats' counts (each the leading number of its
// text, rounded to an integer) and how many were ticked.
struct RepeatSum {
    std::int64_t sum = 0;
    int ticked = 0;
};
RepeatSum Vyp_prum(const std::array<QString, 3>& counts, const std::array<bool, 3>& ticked);

// The dialog's "&Ok": the sum in "#####0", "/", and the ticked repeats' time
// (at least one repeat's) in "####0", into column 10 of a POZ row, else into
// column 12.
void WriteRepeatSum(RunTable& table, int row, const RepeatSum& sum, std::int32_t repeatTime);

}  // namespace kaven

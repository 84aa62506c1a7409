/*
 * Converts between a stored quantile and its one-based list row.
 */
#include "evaluation/StatisticalConstants.h"

#include <cassert>

namespace kaven {

int QuantileRowFor(float stored) {
    for (std::size_t i = 0; i < kQuantileRows.size(); ++i) {
        // Exact comparison is intended: 1.645f selects row 2, while 1.65f matches nothing and
        // falls to row 3.
        if (kQuantileRows[i].quantile == stored) {
            return static_cast<int>(i) + 1;
        }
    }
    return static_cast<int>(kQuantileRows.size());
}

float QuantileOfRow(int row) {
    assert(row >= 1 && row <= static_cast<int>(kQuantileRows.size()));
    return kQuantileRows[static_cast<std::size_t>(row - 1)].quantile;
}

}  // namespace kaven

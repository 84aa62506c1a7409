/*
 * Splits a series into its drawable runs in one pass, keeping each value's index as x: 5, nothing,
 * 7, 8 give one run at 0 and one at 2 and 3.
 */
#include "widgets/ChartRuns.h"

#include <cmath>

namespace kaven {

std::vector<QList<QPointF>> DrawableRuns(const std::vector<std::optional<double>>& values,
                                         bool logScale) {
    std::vector<QList<QPointF>> runs;
    QList<QPointF> run;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::optional<double>& value = values[i];
        // NaN and infinity end a run too, on either scale.
        if (value && std::isfinite(*value) && (!logScale || *value > 0.0)) {
            run.append(QPointF(static_cast<double>(i), *value));
        } else if (!run.isEmpty()) {
            runs.push_back(std::move(run));
            // Makes the moved-from list certainly empty for the next run.
            run.clear();
        }
    }
    // A run reaching the last value has no gap to close it.
    if (!run.isEmpty()) {
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace kaven

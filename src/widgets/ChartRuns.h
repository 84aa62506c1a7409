#pragma once

#include <QList>
#include <QPointF>

#include <optional>
#include <vector>

namespace kaven {

// The runs of consecutive points of one series that can be drawn, as (point
// index, value). An empty point ends a run, and so does a value a logarithmic
// axis cannot show (zero or below): the chart draws each run as its own line,
// so a gap stays a gap instead of being bridged.
std::vector<QList<QPointF>> DrawableRuns(const std::vector<std::optional<double>>& values,
                                         bool logScale);

}  // namespace kaven

#pragma once

#include <QRectF>

#include <optional>

class QPainter;

namespace kaven {

struct CharacteristicLimits;

// The picture of one row's limits on an activity axis in Bq/l: the coverage
// interval from y◁ to y▷ as a bar with the best estimate ŷ on it, the result
// y, the decision threshold y* and the detection limit y# as marks across the
// axis (y# left out, and said so, when it does not exist), and the guideline
// as a dashed mark: on the axis when it lies within reach, else at the axis's
// right end with its value and an arrow. The legend draws each mark as the
// axis does. Draws with the painter's font, on screen and on paper alike; it
// takes about nine lines of that font in height.
void PaintLimitsPlot(QPainter& painter, const QRectF& area, const CharacteristicLimits& limits,
                     double guideline);

}  // namespace kaven

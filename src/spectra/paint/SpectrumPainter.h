#pragma once

#include "spectra/SpectrumView.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <optional>

class QPainter;

namespace kaven {

// The colours of the spectrum picture.
namespace SpectrumColors {
inline const QColor Background{0, 0, 0};
inline const QColor Bar{0, 255, 0};       // light green
inline const QColor RoiBar{255, 0, 0};    // light red
inline const QColor Grid{128, 128, 128};  // dark grey
inline const QColor Cursor{255, 255, 0};
inline const QColor RoiLine{0, 255, 255};
inline const QColor ScaleText{0, 255, 255};
inline const QColor Face{240, 240, 240};  // around the drawing area
inline const QColor AxisText{0, 0, 0};
}  // namespace SpectrumColors

// The lines laid over the bars, at positions in channel units (x = 1 is the
// left edge of the area, 257 the right edge).
struct SpectrumLines {
    double cursor = 0;
    std::optional<double> roiLeft;
    std::optional<double> roiRight;
};

// The pixel column of position x in an area `width` pixels wide, from its left edge.
int ColumnOf(double x, int width);
// The position x under a pixel column `column` of an area `width` pixels wide.
double PositionOf(double column, int width);

// The drawing area: black ground, one bar per channel from its left edge
// (green, red inside an active ROI), the six grid lines at fifths of the
// maximum over the bars, the cursor line, the ROI lines and the scale label
// in the top-left corner.
void PaintSpectrumArea(QPainter& painter, const QRect& area, const SpectrumPicture& picture,
                       const SpectrumLines& lines);

// The channel axis under an area that spans `areaLeft` .. `areaLeft + areaWidth`
// of `strip`'s coordinates: the channels 0, 51, 102, 153, 204 and 255, each
// centred under its place.
void PaintChannelAxis(QPainter& painter, const QRect& strip, int areaLeft, int areaWidth);

// The picture as a whole image of `size`: the drawing area with the channel
// axis beneath it on the window's face colour.
QImage RenderSpectrumImage(const SpectrumPicture& picture, const SpectrumLines& lines, QSize size);

}  // namespace kaven

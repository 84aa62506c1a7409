/*
 * Paints a SpectrumPicture and its lines with a QPainter, for the window and for a standalone
 * image alike. Horizontal places go through ColumnOf, which bars, vertical lines and axis labels
 * share so that they agree to the pixel; PositionOf turns a pixel back into channel units for the
 * mouse. Vertical places go through Row, which measures down from the top. Later layers cover
 * earlier ones, so the order in PaintSpectrumArea decides what stays visible.
 */
#include "spectra/paint/SpectrumPainter.h"

#include "base/NumberFormat.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kAxisLabels = 6;

// y counts from the top edge, so fullScale maps to height, one row past the last pixel row.
int Row(double y, const SpectrumScale& scale, int height) {
    return static_cast<int>(std::lround(y / scale.fullScale * height));
}

void PaintBars(QPainter& painter, const QRect& area, const SpectrumPicture& picture) {
    const int width = area.width();
    const int height = area.height();
    const SpectrumScale& scale = picture.scale;
    for (int c = 1; c <= kChannels; ++c) {
        const std::size_t i = static_cast<std::size_t>(c);
        const double h = BarHeight(picture.counts[i], scale);
        if (h <= 0) {
            continue;
        }
        // A bar hangs from fullScale - h down to the bottom. With a linear full scale of 1200 and
        // 300 rows, a count of 600 starts at row 150, while a count of 1 rounds to row 300 and is
        // skipped below.
        const int top = h > scale.fullScale ? 0 : Row(scale.fullScale - h, scale, height);
        if (top >= height) {
            continue;
        }
        const int left = ColumnOf(c, width);
        // Taking the difference of two rounded columns leaves no gaps or overlaps between
        // neighbours. At 1024 pixels each bar is 4 wide and loses one to the seam; at 128 pixels
        // some come out 0 wide and are raised to 1.
        int barWidth = ColumnOf(c + 1, width) - left;
        // A dark seam between neighbours once the bars are wide enough to spare it.
        if (barWidth >= 3) {
            --barWidth;
        }
        barWidth = std::max(barWidth, 1);
        painter.fillRect(area.left() + left, area.top() + top, barWidth, height - top,
                         picture.inRoi[i] ? SpectrumColors::RoiBar : SpectrumColors::Bar);
    }
}

void PaintGrid(QPainter& painter, const QRect& area, const SpectrumPicture& picture) {
    QPen pen(SpectrumColors::Grid);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    for (int k = 0; k <= 5; ++k) {
        int row = Row(k * picture.scale.maximum / 5, picture.scale, area.height());
        if (row > area.height()) {
            continue;
        }
        // The lowest line of the linear axis falls on row height, just outside the area, and is
        // pulled up onto the last pixel row.
        row = std::min(row, area.height() - 1);
        painter.drawLine(area.left(), area.top() + row, area.right(), area.top() + row);
    }
}

void PaintVertical(QPainter& painter, const QRect& area, double x, const QColor& color) {
    const int column = ColumnOf(x, area.width());
    // In an area 512 pixels wide, a cursor at 0 gives column -2 and draws nothing, and x = 257
    // gives column 512, also outside.
    if (column < 0 || column >= area.width()) {
        return;
    }
    painter.setPen(color);
    painter.drawLine(area.left() + column, area.top(), area.left() + column, area.bottom());
}

}  // namespace

int ColumnOf(double x, int width) {
    // Subtracting 1 puts channel 1 at column 0. With a width of 512, x = 2 gives column 2 and x =
    // 257 gives 512. Adding 0.5 before floor rounds the same way on both sides of zero.
    return static_cast<int>(std::floor((x - 1) * width / kChannels + 0.5));
}

double PositionOf(double column, int width) {
    // The inverse of ColumnOf before rounding: column 256 of 512 gives 129. A width of 0 answers 1
    // instead of dividing by zero.
    return width > 0 ? 1 + column * kChannels / width : 1;
}

void PaintSpectrumArea(QPainter& painter, const QRect& area, const SpectrumPicture& picture,
                       const SpectrumLines& lines) {
    // The clip, pen and bold font set below are undone by restore, so the caller's painter comes
    // back as it was.
    painter.save();
    painter.setClipRect(area);
    painter.fillRect(area, SpectrumColors::Background);
    PaintBars(painter, area, picture);
    PaintGrid(painter, area, picture);
    PaintVertical(painter, area, lines.cursor, SpectrumColors::Cursor);
    for (const std::optional<double>& roi : {lines.roiLeft, lines.roiRight}) {
        if (roi) {
            PaintVertical(painter, area, *roi, SpectrumColors::RoiLine);
        }
    }
    QFont font = painter.font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(SpectrumColors::ScaleText);
    const QFontMetrics metrics(font);
    painter.drawText(area.left() + 4, area.top() + 2 + metrics.ascent(), ScaleLabel(picture.scale));
    painter.restore();
}

void PaintChannelAxis(QPainter& painter, const QRect& strip, int areaLeft, int areaWidth) {
    painter.save();
    painter.setPen(SpectrumColors::AxisText);
    const QFontMetrics metrics(painter.font());
    const int step = kChannels / 5;
    for (int i = 0; i < kAxisLabels; ++i) {
        const QString text = FormatNumber(step * i, u"0");
        const int textWidth = metrics.horizontalAdvance(text);
        const int centre = areaLeft + ColumnOf(step * i, areaWidth);
        // The label for 0 is centred left of the area and the one for 255 close to its right edge;
        // clamping keeps both inside the strip.
        const int left =
            std::clamp(centre - textWidth / 2, strip.left(), strip.right() + 1 - textWidth);
        painter.drawText(QRect(left, strip.top(), textWidth, strip.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    painter.restore();
}

QImage RenderSpectrumImage(const SpectrumPicture& picture, const SpectrumLines& lines, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(SpectrumColors::Face);
    QPainter painter(&image);
    const QFontMetrics metrics(painter.font());
    const int axisHeight = metrics.height() + 4;
    const int margin = 10;
    const QRect area(margin, margin, size.width() - 2 * margin,
                     size.height() - 2 * margin - axisHeight);
    // A size too small for the margins and the axis, such as any width up to 20, yields an image
    // of the plain face colour.
    if (area.width() > 0 && area.height() > 0) {
        PaintSpectrumArea(painter, area, picture, lines);
        PaintChannelAxis(painter, QRect(0, area.bottom() + 1, size.width(), axisHeight),
                         area.left(), area.width());
    }
    return image;
}

}  // namespace kaven

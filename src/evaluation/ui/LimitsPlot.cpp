/*
 * Draws one row's limits as a picture along a horizontal axis. The value range is settled first,
 * and a linear mapping then turns every value into an x position; heights are multiples of the
 * font's line height, measured from the axis. The axis and its ticks come first, then the named
 * marks, the interval bar with the best estimate, the triangle for y and the legend, so later
 * shapes cover earlier ones.
 */
#include "evaluation/ui/LimitsPlot.h"

#include "base/NumberFormat.h"
#include "evaluation/CharacteristicLimits.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// A round step of about a fifth of the span: 1, 2 or 5 times a power of ten.
double TickStep(double span) {
    // The span must be above zero for the logarithm. A span of 7 gives rough 1.4 and power 1, and
    // 2 is the first candidate not below 1.4.
    const double rough = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough) {
            return factor * power;
        }
    }
    // Reached when rough lies between 5 and 10 times the power: a span of 40 gives rough 8, so the
    // step is 10.
    return 10 * power;
}

QString TickText(double value, double step) {
    if (step >= 1) {
        return FormatNumber(value, u"0");
    }
    // Just enough decimals to tell neighbouring ticks apart: a step of 0.05 gives 1.30, rounded up
    // to 2. The 1e-9 keeps rounding noise from adding a decimal to steps such as 0.01.
    const int decimals = std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    return FormatNumber(value, u"0."_s + QString(decimals, u'0'));
}

}  // namespace

void PaintLimitsPlot(QPainter& painter, const QRectF& area, const CharacteristicLimits& l,
                     double guideline) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Measured for the painter's own device, so text widths also fit a printer's resolution.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double line = metrics.height();

    // Zero is always inside the range; the axis starts below it only for a negative y or lower
    // limit.
    double low = std::min({0.0, l.y, l.lowerLimit});
    double high = std::max({l.upperLimit, l.detectionLimit, l.y, l.decisionThreshold});
    // A distant guideline would squeeze the other marks together. With high at 10, a guideline of
    // 15 is still drawn and one of 16 is left out.
    const bool guidelineShown = guideline > 0 && guideline <= 1.5 * high;
    if (guidelineShown) {
        high = std::max(high, guideline);
    }
    // When every value is zero the range would be empty and the mapping below would divide by
    // zero.
    if (!(high > low)) {
        high = low + 1;
    }
    const double pad = 0.06 * (high - low);
    // An axis that starts at zero keeps its start exactly there: 0 to 10 becomes 0 to 10.6.
    low -= low < 0 ? pad : 0;
    high += pad;

    const double left = area.left() + metrics.horizontalAdvance(u"00000"_s) / 2;
    const double right = area.right() - metrics.horizontalAdvance(u"00000"_s) / 2;
    const double axisY = area.top() + 5 * line;
    const auto at = [&](double value) {
        return left + (value - low) / (high - low) * (right - left);
    };

    const QColor ink(30, 30, 30);
    painter.setPen(QPen(ink, line / 12));
    painter.drawLine(QPointF(left, axisY), QPointF(right, axisY));
    const double step = TickStep(high - low);
    // Starts at the first multiple of the step not below low. The small allowance keeps a last
    // tick that summing the steps has pushed slightly past high.
    for (double tick = std::ceil(low / step) * step; tick <= high + 1e-9 * step; tick += step) {
        const double x = at(tick);
        painter.drawLine(QPointF(x, axisY), QPointF(x, axisY + line / 4));
        const QString text = TickText(tick, step);
        const double width = metrics.horizontalAdvance(text);
        painter.drawText(QPointF(x - width / 2, axisY + line * 1.2), text);
    }
    painter.drawText(QPointF(right - metrics.horizontalAdvance(u"Bq/l"_s), axisY + line * 2.2),
                     u"Bq/l"_s);

    // Marks across the axis, each named above it; a name that would run into
    // one to its left goes a line higher.
    struct Mark {
        double value;
        QColor colour;
        Qt::PenStyle style;
        QString name;
    };
    QList<Mark> marks = {{l.decisionThreshold, QColor(220, 120, 0), Qt::SolidLine, u"y*"_s},
                         {l.detectionLimit, QColor(200, 0, 0), Qt::SolidLine, u"y#"_s}};
    if (guidelineShown) {
        marks.append({guideline, QColor(110, 110, 110), Qt::DashLine, u"směrná hodnota"_s});
    }
    // Sorted from left to right, so that comparing with the last name on each level is enough to
    // find an overlap.
    std::sort(marks.begin(), marks.end(),
              [](const Mark& a, const Mark& b) { return a.value < b.value; });
    QList<double> levelEnds;  // right end of the last name on each level
    const double gap = metrics.horizontalAdvance(u" "_s);
    for (const Mark& m : marks) {
        const double x = at(m.value);
        const double width = metrics.horizontalAdvance(m.name);
        const double textX = std::clamp(x - width / 2, area.left(), area.right() - width);
        qsizetype level = 0;
        // Takes the lowest level with room. With a gap of 4 and a name ending at 100, a name
        // starting at 102 moves up, one starting at 104 stays.
        while (level < levelEnds.size() && levelEnds[level] + gap > textX) {
            ++level;
        }
        if (level == levelEnds.size()) {
            levelEnds.append(0);
        }
        levelEnds[level] = textX + width;
        const double textY = axisY - 2.4 * line - static_cast<double>(level) * line;
        painter.setPen(QPen(m.colour, line / 8, m.style));
        painter.drawLine(QPointF(x, textY + line / 5), QPointF(x, axisY + line / 3));
        painter.setPen(m.colour);
        painter.drawText(QPointF(textX, textY), m.name);
    }

    // The coverage interval and the best estimate on it.
    const double barY = axisY - 1.2 * line;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 110, 200, 170));
    // The bar is at least one unit wide, so that a very narrow interval stays visible.
    painter.drawRect(
        QRectF(QPointF(at(l.lowerLimit), barY - line / 4),
               QPointF(std::max(at(l.upperLimit), at(l.lowerLimit) + 1.0), barY + line / 4)));
    painter.setBrush(QColor(20, 40, 120));
    painter.drawEllipse(QPointF(at(l.bestEstimate), barY), line / 3, line / 3);

    // The result y as a small triangle on the axis.
    QPainterPath triangle;
    const double y = at(l.y);
    // The triangle reaches 0.7 of a line above the axis and the bar ends 0.95 above it, so the two
    // do not touch.
    triangle.moveTo(y, axisY - line / 10);
    triangle.lineTo(y - line / 3, axisY - line * 0.7);
    triangle.lineTo(y + line / 3, axisY - line * 0.7);
    triangle.closeSubpath();
    painter.setBrush(ink);
    painter.drawPath(triangle);

    // Text is drawn with the pen, which has been switched off since the bar.
    painter.setPen(ink);
    painter.drawText(QPointF(area.left(), axisY + line * 3.4),
                     u"▲ výsledek y    ● nejlepší odhad ŷ    ▬ interval pokrytí ⟨y◁; y▷⟩"_s);
    painter.restore();
}

}  // namespace kaven

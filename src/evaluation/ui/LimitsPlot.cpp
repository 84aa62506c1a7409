/*
 * Draws one result's limits to scale on a horizontal axis, with a legend below. The value range is
 * settled first and turned into a linear mapping to positions, and the axis, ticks, marks, bar and
 * symbols are placed through it. Later drawing covers earlier drawing, so the order of the steps
 * decides what stays readable. Sizes come from the font's measures, so the picture grows with the
 * font.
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
    // The span must be above zero for the logarithm to be finite. A span of 12 gives rough 2.4 and
    // power 1, so the step is 5; a span of 40 gives rough 8, which 5 does not reach, so the step
    // is 10.
    const double rough = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= rough) {
            return factor * power;
        }
    }
    return 10 * power;
}

const QColor kThresholdColour(220, 120, 0);
const QColor kDetectionLimitColour(200, 0, 0);
const QColor kGuidelineColour(110, 110, 110);
// Partly transparent, so the lines of marks drawn before the bar still show through it.
const QColor kIntervalColour(60, 110, 200, 170);
const QColor kBestEstimateColour(20, 40, 120);

QString TickText(double value, double step) {
    if (step >= 1) {
        return FormatNumber(value, u"0");
    }
    // A step of 0.05 has a negated logarithm of about 1.3 and gets two decimals. Subtracting 1e-9
    // keeps a step of 0.1 at one decimal even if rounding puts its logarithm a hair above 1.
    const int decimals = std::min(6, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    return FormatNumber(value, u"0."_s + QString(decimals, u'0'));
}

// The result y: a small triangle whose tip stands on the point.
void DrawResultMark(QPainter& painter, QPointF tip, double line, const QColor& ink) {
    QPainterPath triangle;
    triangle.moveTo(tip);
    // Painter coordinates grow downwards, so the base lies above the tip.
    triangle.lineTo(tip.x() - line / 3, tip.y() - line * 0.6);
    triangle.lineTo(tip.x() + line / 3, tip.y() - line * 0.6);
    triangle.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    painter.drawPath(triangle);
}

void DrawBestEstimateMark(QPainter& painter, QPointF centre, double line) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBestEstimateColour);
    painter.drawEllipse(centre, line / 3, line / 3);
}

void DrawIntervalBar(QPainter& painter, double from, double to, double middle, double line) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kIntervalColour);
    // At least one unit wide, so an interval whose ends fall together still leaves a visible bar.
    painter.drawRect(QRectF(QPointF(from, middle - line / 4),
                            QPointF(std::max(to, from + 1.0), middle + line / 4)));
}

}  // namespace

void PaintLimitsPlot(QPainter& painter, const QRectF& area, const CharacteristicLimits& l,
                     double guideline) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Measured for the painter's own device, since the same font has other metrics on paper than
    // on screen.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const double line = metrics.height();

    // Zero is part of the range; the axis starts below it only for a negative result or lower
    // limit.
    double low = std::min({0.0, l.y, l.lowerLimit});
    double high = std::max({l.upperLimit, l.detectionLimit.value_or(0.0), l.y, l.decisionThreshold});
    // A guideline far beyond the values would squeeze them into a corner: the
    // axis then ends before it and its mark stands at the axis's end.
    const bool guidelineOnAxis = guideline > 0 && guideline <= 1.5 * high;
    const bool guidelineBeyond = guideline > 0 && !guidelineOnAxis;
    if (guidelineOnAxis) {
        high = std::max(high, guideline);
    }
    // When all the values are zero the span would be zero too, and both the mapping and the tick
    // step would break down.
    if (!(high > low)) {
        high = low + 1;
    }
    const double pad = 0.06 * (high - low);
    // The left end is padded only when negative, so an axis of positive values begins exactly at
    // zero.
    low -= low < 0 ? pad : 0;
    high += pad;

    // Half of five digits is kept free on either side for the numbers centred under the outermost
    // ticks.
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
    // tick that repeated addition has pushed slightly past high.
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
        double x;
        QColor colour;
        Qt::PenStyle style;
        QString name;
    };
    QList<Mark> marks = {{at(l.decisionThreshold), kThresholdColour, Qt::SolidLine, u"y*"_s}};
    if (l.detectionLimit) {
        marks.append({at(*l.detectionLimit), kDetectionLimitColour, Qt::SolidLine, u"y#"_s});
    }
    if (guidelineOnAxis) {
        marks.append({at(guideline), kGuidelineColour, Qt::DashLine, u"směrná hodnota"_s});
    } else if (guidelineBeyond) {
        marks.append({right, kGuidelineColour, Qt::DashLine,
                      u"směrná hodnota "_s + GeneralText(static_cast<float>(guideline)) +
                          u" Bq/l →"_s});
    }
    // Names are placed from left to right because each level remembers only where its last name
    // ends.
    std::sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.x < b.x; });
    QList<double> levelEnds;  // right end of the last name on each level
    struct Name {
        QPointF at;
        double width;
        QColor colour;
        QString text;
    };
    QList<Name> names;
    const double gap = metrics.horizontalAdvance(u" "_s);
    for (const Mark& m : marks) {
        const double width = metrics.horizontalAdvance(m.name);
        // Keeps the name inside the area, which must be at least as wide as the name, as clamp
        // needs ordered bounds.
        const double textX = std::clamp(m.x - width / 2, area.left(), area.right() - width);
        qsizetype level = 0;
        // Takes the lowest level with room. If a name ends at 112 and the gap is 4, a name
        // starting at 110 goes one level up.
        while (level < levelEnds.size() && levelEnds[level] + gap > textX) {
            ++level;
        }
        if (level == levelEnds.size()) {
            levelEnds.append(0);
        }
        levelEnds[level] = textX + width;
        const double textY = axisY - 2.4 * line - static_cast<double>(level) * line;
        painter.setPen(QPen(m.colour, line / 8, m.style));
        painter.drawLine(QPointF(m.x, textY + line / 5), QPointF(m.x, axisY + line / 3));
        names.append({QPointF(textX, textY), width, m.colour, m.name});
    }
    // The names over the lines, so that a higher mark's line does not cross
    // a lower name.
    for (const Name& n : names) {
        // The text position is its baseline, so the white patch starts one ascent above it.
        painter.fillRect(QRectF(n.at.x(), n.at.y() - metrics.ascent(), n.width, metrics.height()),
                         Qt::white);
        painter.setPen(n.colour);
        painter.drawText(n.at, n.text);
    }

    // The coverage interval with the best estimate on it, and the result.
    const double barY = axisY - 1.2 * line;
    DrawIntervalBar(painter, at(l.lowerLimit), at(l.upperLimit), barY, line);
    DrawBestEstimateMark(painter, QPointF(at(l.bestEstimate), barY), line);
    DrawResultMark(painter, QPointF(at(l.y), axisY - line / 10), line, ink);

    // The legend, each mark drawn as on the axis.
    const double legendY = axisY + line * 3.4;
    // Centres the text's line box on legendY, the height at which the symbols are centred as well.
    const double baseline = legendY + metrics.ascent() - line / 2;
    double x = area.left();
    // Writes at x and moves x past the text, so the legend entries must be drawn in reading order.
    const auto name = [&](const QString& text) {
        painter.setPen(ink);
        painter.drawText(QPointF(x, baseline), text);
        x += metrics.horizontalAdvance(text) + 2 * metrics.horizontalAdvance(u"  "_s);
    };
    DrawResultMark(painter, QPointF(x + line / 3, legendY + line * 0.3), line, ink);
    x += line;
    name(u"výsledek y"_s);
    DrawBestEstimateMark(painter, QPointF(x + line / 3, legendY), line);
    x += line;
    name(u"nejlepší odhad ŷ"_s);
    DrawIntervalBar(painter, x, x + 1.5 * line, legendY, line);
    x += 2 * line;
    name(u"interval pokrytí ⟨y◁; y▷⟩"_s);
    if (!l.detectionLimit) {
        painter.setPen(kDetectionLimitColour);
        painter.drawText(QPointF(area.left(), baseline + line * 1.2),
                         u"mez detekce y# neexistuje: k(1-β)·s ≥ 1"_s);
    }
    painter.restore();
}

}  // namespace kaven

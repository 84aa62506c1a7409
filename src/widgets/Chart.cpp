/*
 * Keeps labels, values and styles in its own members and builds the Qt Charts objects from them.
 * Setters that change points, series or the scale store the value and start a zero-length timer;
 * Rebuild then throws away the drawn series, swaps the value axis if the scale kind changed, adds
 * the new pieces, fits the range and lays out the labels. Flush does a waiting rebuild at once for
 * callers that need the drawn state, such as Segments and RenderToImage. A change of the chart's
 * size goes to UpdateLabels alone.
 */
#include "widgets/Chart.h"

#include "widgets/ChartRuns.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPainter>
#include <QScatterSeries>
#include <QSet>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kaven {

namespace {

constexpr double kLineWidth = 2.0;
constexpr double kMarkerSize = 9.0;
const QColor kDefaultColors[Chart::kMaxSeries] = {QColor(0, 0, 192), QColor(192, 0, 0),
                                                  QColor(0, 144, 0)};

// Every step-th point gets its label, the smallest step that leaves a label's
// width and a little air between neighbours.
int LabelStepFor(int pointCount, double plotWidth, double labelWidth) {
    if (pointCount <= 1) {
        return 1;
    }
    // Without any plot width yet, a step of the whole count leaves just the first label.
    if (plotWidth <= 0.0) {
        return pointCount;
    }
    // 100 points over 500 pixels lie 5 apart, so a label 32 wide needs 6.4 points, rounded up to
    // every 7th.
    const double pointSpacing = plotWidth / pointCount;
    const double step = std::ceil(labelWidth / pointSpacing);
    // The lower bound matters: a step of 0 would keep the loop in ShowLabels from ever advancing.
    return std::clamp(static_cast<int>(step), 1, pointCount);
}

// The category axis takes each label once; a zero-width space pads repeats
// (and empty labels) so that every shown point keeps its place.
QString UniqueLabel(QString label, QSet<QString>& used) {
    if (label.isEmpty()) {
        label = QString(QChar(0x200B));
    }
    // Three points labelled "A" become "A", "A" with one invisible space and "A" with two, which
    // look the same but differ as strings.
    while (used.contains(label)) {
        label.append(QChar(0x200B));
    }
    used.insert(label);
    return label;
}

}  // namespace

Chart::Chart(QWidget* parent)
    : QWidget(parent),
      m_view(new QChartView(this)),
      m_chart(m_view->chart()),
      m_pointAxis(new QCategoryAxis) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    m_view->setRenderHint(QPainter::Antialiasing);

    m_chart->legend()->hide();
    m_pointAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_chart->addAxis(m_pointAxis, Qt::AlignBottom);
    // Makes the first value axis. Rebuild replaces the axis just when the scale kind changes, and
    // both flags start out linear, so it would not create one itself.
    ReplaceValueAxis();
    for (int s = 0; s < kMaxSeries; ++s) {
        m_series[static_cast<std::size_t>(s)].color = kDefaultColors[s];
    }

    // Many values are usually set in a row; the series are rebuilt once after.
    m_rebuild.setSingleShot(true);
    m_rebuild.setInterval(0);
    connect(&m_rebuild, &QTimer::timeout, this, &Chart::Rebuild);
    connect(m_chart, &QGraphicsWidget::geometryChanged, this, &Chart::UpdateLabels);
    Rebuild();
}

// The chart goes down with the child widgets, after this object's members.
Chart::~Chart() {
    disconnect(m_chart, nullptr, this, nullptr);
}

void Chart::SetPointCount(int count) {
    // A negative count becomes 0. All series are resized, the ones not shown too, so a point that
    // passes HasPoint is a valid index in each of them; added points start with an empty label and
    // no value.
    m_pointCount = std::max(count, 0);
    const auto size = static_cast<std::size_t>(m_pointCount);
    m_labels.resize(size);
    for (Series& series : m_series) {
        series.values.resize(size);
    }
    Invalidate();
}

void Chart::SetSeriesCount(int count) {
    // Values of series beyond the new count are kept and appear again when the count grows.
    m_seriesCount = std::clamp(count, 1, kMaxSeries);
    Invalidate();
}

QString Chart::PointLabel(int point) const {
    return HasPoint(point) ? m_labels[static_cast<std::size_t>(point)] : QString();
}

void Chart::SetPointLabel(int point, const QString& label) {
    if (HasPoint(point)) {
        m_labels[static_cast<std::size_t>(point)] = label;
        Invalidate();
    }
}

std::optional<double> Chart::Value(int series, int point) const {
    // HasSeries tests against kMaxSeries, not the current series count, so a series can be filled
    // before it is shown.
    if (!HasSeries(series) || !HasPoint(point)) {
        return std::nullopt;
    }
    return m_series[static_cast<std::size_t>(series)].values[static_cast<std::size_t>(point)];
}

void Chart::SetValue(int series, int point, std::optional<double> value) {
    if (HasSeries(series) && HasPoint(point)) {
        m_series[static_cast<std::size_t>(series)].values[static_cast<std::size_t>(point)] = value;
        Invalidate();
    }
}

QString Chart::Title() const {
    return m_chart->title();
}
void Chart::SetTitle(const QString& title) {
    m_chart->setTitle(title);
}

void Chart::SetValueAxisTitle(const QString& title) {
    // Remembered here as well, because ReplaceValueAxis has to put the title on each new axis.
    m_valueAxisTitle = title;
    m_valueAxis->setTitleText(title);
}

void Chart::SetLogScale(bool logScale) {
    // The axis itself is swapped in Rebuild, once the series attached to the old one are gone.
    m_logScale = logScale;
    Invalidate();
}

void Chart::SetSeriesStyle(int series, SeriesStyle style) {
    if (HasSeries(series)) {
        m_series[static_cast<std::size_t>(series)].style = style;
        Invalidate();
    }
}

void Chart::SetSeriesColor(int series, const QColor& color) {
    if (HasSeries(series)) {
        m_series[static_cast<std::size_t>(series)].color = color;
        Invalidate();
    }
}

void Chart::SetSeriesName(int series, const QString& name) {
    if (HasSeries(series)) {
        m_series[static_cast<std::size_t>(series)].name = name;
        Invalidate();
    }
}

void Chart::SetLegendVisible(bool visible) {
    m_chart->legend()->setVisible(visible);
}

void Chart::Invalidate() {
    // Starting a running timer restarts it, so a row of changes ends in a single rebuild.
    m_rebuild.start();
}

void Chart::Flush() {
    if (m_rebuild.isActive()) {
        // Stopped first, so that the same changes are not rebuilt a second time from the event
        // loop.
        m_rebuild.stop();
        Rebuild();
    }
}

// The pointers hold until the next rebuild, which deletes the series behind them.
QList<QXYSeries*> Chart::Segments(int series) {
    Flush();
    return HasSeries(series) ? m_segments[static_cast<std::size_t>(series)] : QList<QXYSeries*>();
}

void Chart::ReplaceValueAxis() {
    if (m_valueAxis) {
        // removeAxis hands the ownership back to the caller, hence the delete.
        m_chart->removeAxis(m_valueAxis);
        delete m_valueAxis;
    }
    if (m_logScale) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10.0);
        axis->setLabelFormat(QStringLiteral("%g"));
        m_valueAxis = axis;
    } else {
        auto* axis = new QValueAxis;
        axis->setLabelFormat(QStringLiteral("%.10g"));
        m_valueAxis = axis;
    }
    m_valueAxisIsLog = m_logScale;
    m_valueAxis->setTitleText(m_valueAxisTitle);
    m_chart->addAxis(m_valueAxis, Qt::AlignLeft);
}

void Chart::AddSegment(int series, QXYSeries* segment) {
    const Series& style = m_series[static_cast<std::size_t>(series)];
    segment->setName(style.name);
    if (auto* scatter = qobject_cast<QScatterSeries*>(segment)) {
        scatter->setMarkerSize(kMarkerSize);
        scatter->setColor(style.color);
        scatter->setBorderColor(style.color);
    } else {
        segment->setPen(QPen(style.color, kLineWidth));
    }
    // The chart must own the series before axes can be attached to it, and its legend markers
    // exist only from here on.
    m_chart->addSeries(segment);
    segment->attachAxis(m_pointAxis);
    segment->attachAxis(m_valueAxis);
    QList<QXYSeries*>& segments = m_segments[static_cast<std::size_t>(series)];
    if (!segments.isEmpty()) {
        for (QLegendMarker* marker : m_chart->legend()->markers(segment)) {
            marker->setVisible(false);  // one legend entry per series, not per piece
        }
    }
    segments.append(segment);
}

void Chart::Rebuild() {
    // This deletes the series, so the lists of pointers to them must be cleared before anything
    // reads them.
    m_chart->removeAllSeries();
    for (QList<QXYSeries*>& segments : m_segments) {
        segments.clear();
    }
    if (m_valueAxisIsLog != m_logScale) {
        ReplaceValueAxis();
    }
    for (int s = 0; s < m_seriesCount; ++s) {
        const Series& series = m_series[static_cast<std::size_t>(s)];
        const std::vector<QList<QPointF>> runs = DrawableRuns(series.values, m_logScale);
        // Separate markers bridge no gap, so all runs go into one scatter series.
        if (series.style == SeriesStyle::Points) {
            auto* points = new QScatterSeries;
            for (const QList<QPointF>& run : runs) {
                points->append(run);
            }
            AddSegment(s, points);
            continue;
        }
        for (const QList<QPointF>& run : runs) {
            auto* line = new QLineSeries;
            line->append(run);
            line->setPointsVisible(run.size() == 1);  // a lone value would draw nothing
            AddSegment(s, line);
        }
        // An empty piece keeps the series' legend entry and gives Segments something to return.
        if (runs.empty()) {
            AddSegment(s, new QLineSeries);
        }
    }
    // Half a place is left free at both ends: 5 points span -0.5 to 4.5, and no points still give
    // the valid range -0.5 to 0.5.
    m_pointAxis->setRange(-0.5, std::max(m_pointCount, 1) - 0.5);
    FitValueAxis();
    ShowLabels(WantedLabelStep());
}

void Chart::FitValueAxis() {
    // Low starts above high, and stays so when there is nothing to draw; both branches below test
    // for that.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (int s = 0; s < m_seriesCount; ++s) {
        for (const QList<QPointF>& run :
             DrawableRuns(m_series[static_cast<std::size_t>(s)].values, m_logScale)) {
            for (const QPointF& point : run) {
                low = std::min(low, point.y());
                high = std::max(high, point.y());
            }
        }
    }
    if (m_logScale) {
        double decadeLow = 1.0;
        double decadeHigh = 10.0;
        if (low <= high) {
            // The range grows to whole decades: values from 3 to 250 give 1 to 1000. DrawableRuns
            // let through only values above 0, so the logarithm is defined.
            decadeLow = std::pow(10.0, std::floor(std::log10(low)));
            decadeHigh = std::pow(10.0, std::ceil(std::log10(high)));
            // If all values are exactly 100, both ends come out as 100, and the top is raised to
            // 1000.
            if (decadeHigh <= decadeLow) {
                decadeHigh = decadeLow * 10.0;
            }
        }
        // The cast relies on Rebuild having matched the axis type to m_logScale before calling
        // here.
        static_cast<QLogValueAxis*>(m_valueAxis)->setRange(decadeLow, decadeHigh);
        return;
    }
    if (low > high) {
        low = 0.0;
        high = 1.0;
    } else if (low == high) {
        // A flat series needs some height: all values at 50 give 45 to 55, all at 0 give -1 to 1.
        const double margin = low == 0.0 ? 1.0 : std::abs(low) * 0.1;
        low -= margin;
        high += margin;
    }
    auto* axis = static_cast<QValueAxis*>(m_valueAxis);
    axis->setRange(low, high);
    // Widens the range to round tick values.
    axis->applyNiceNumbers();
}

int Chart::WantedLabelStep() const {
    const QFontMetricsF metrics(m_pointAxis->labelsFont());
    double widest = 0.0;
    // Measures all labels, hidden ones too, so the result does not depend on which are shown now.
    for (const QString& label : m_labels) {
        widest = std::max(widest, metrics.horizontalAdvance(label));
    }
    const double air = 2.0 * metrics.averageCharWidth();
    return LabelStepFor(m_pointCount, m_chart->plotArea().width(), widest + air);
}

// Only a new size thins or thickens the labels: the labels themselves move the
// plot's edges a little, and following that could swing back and forth.
void Chart::UpdateLabels() {
    if (const int step = WantedLabelStep(); step != m_labelStep) {
        ShowLabels(step);
    }
}

void Chart::ShowLabels(int step) {
    m_labelStep = step;
    for (const QString& shown : m_pointAxis->categoriesLabels()) {
        m_pointAxis->remove(shown);
    }
    // Each appended category ends at its point's index, and the axis puts the label on that value.
    // The ends must rise, which the loop order ensures.
    m_pointAxis->setStartValue(-0.5);
    QSet<QString> used;
    for (int point = 0; point < m_pointCount; point += step) {
        m_pointAxis->append(UniqueLabel(m_labels[static_cast<std::size_t>(point)], used), point);
    }
}

QImage Chart::RenderToImage(const QSize& size) {
    Flush();
    const QSizeF shownSize = m_chart->size();
    // The resize emits geometryChanged, so UpdateLabels picks the label step for the picture's
    // width.
    m_chart->resize(size);
    // The labels may have been thinned for the new size: lay them out now,
    // since nothing is painted through the event loop here.
    m_chart->layout()->invalidate();
    m_chart->layout()->activate();

    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialized pixels.
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is returned.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        m_chart->scene()->render(&painter, QRectF(QPointF(0, 0), size),
                                 QRectF(m_chart->pos(), QSizeF(size)));
    }
    // Going back to the old size also brings back its label step, again through UpdateLabels.
    m_chart->resize(shownSize);
    return image;
}

void Chart::CopyToClipboard() {
    // A chart not on screen has no shown size to copy, so a fixed one is used.
    const QSize size = m_view->isVisible() ? m_view->size() : QSize(640, 480);
    QGuiApplication::clipboard()->setImage(RenderToImage(size));
}

}  // namespace kaven

/*
 * Checks how optional values become drawn series: first DrawableRuns alone, then the Chart widget
 * through the Qt chart objects that Plot and Segments expose. Some tests read the segments of a
 * chart that was never shown. Those on legend markers and label spacing show the window and wait,
 * because layout follows later through events. The last one renders to an image and counts pixels
 * by colour.
 */
#include "widgets/Chart.h"
#include "widgets/ChartRuns.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QValueAxis>

#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

using Values = std::vector<std::optional<double>>;
using Runs = std::vector<QList<QPointF>>;

// The expected value holds one list per run, and x is the value's index in the input. A gap
// therefore leaves a hole in x: {1, empty, 3, 4} gives {(0, 1)} and {(2, 3), (3, 4)}.
struct RunsCase {
    const char* name;
    Values values;
    bool log;
    Runs expected;
};

TEST(DrawableRuns, EmptyAndUndrawableValuesSplitTheSeries) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In the log axis row, 0 at index 1 and -5 at index 3 have no logarithm and drop out, leaving
    // runs at index 0, at index 2 and at indexes 4 to 5. The row before it keeps such values,
    // since a linear axis can place them.
    const RunsCase cases[] = {
        {"all present", {1.0, 2.0, 3.0}, false, {{{0, 1}, {1, 2}, {2, 3}}}},
        {"empty point", {1.0, {}, 3.0, 4.0}, false, {{{0, 1}}, {{2, 3}, {3, 4}}}},
        {"leading and trailing empties", {{}, 5.0, {}}, false, {{{1, 5}}}},
        {"nothing", {{}, {}}, false, {}},
        {"zero and negative drawn on a linear axis", {0.0, -2.0}, false, {{{0, 0}, {1, -2}}}},
        {"zero and negative are gaps on a log axis",
         {10.0, 0.0, 100.0, -5.0, 1000.0, 2000.0},
         true,
         {{{0, 10}}, {{2, 100}}, {{4, 1000}, {5, 2000}}}},
        {"not a number is a gap", {1.0, nan, 2.0}, false, {{{0, 1}}, {{2, 2}}}},
    };
    for (const RunsCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DrawableRuns(c.values, c.log), c.expected);
    }
}

// A never-shown chart of six points, as the windows build it before showing.
class ChartTest : public testing::Test {
protected:
    ChartTest() { chart.SetPointCount(6); }

    // Writes from point 0 on and passes empty values along as well; points past the end of the
    // list stay as they were.
    void SetValues(int series, const Values& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            chart.SetValue(series, static_cast<int>(i), values[i]);
        }
    }

    Chart chart;
};

TEST_F(ChartTest, AGapSplitsALineIntoSegmentsDrawnWithOnePen) {
    chart.SetSeriesCount(2);
    chart.SetSeriesColor(0, QColor(Qt::darkMagenta));
    chart.SetSeriesName(0, u"N"_s);
    chart.SetLegendVisible(true);
    SetValues(0, {1.0, 2.0, {}, 4.0, 5.0, 6.0});
    chart.resize(480, 320);
    chart.show();
    // Stops the test on failure, because the legend checks below need a window that has been laid
    // out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));

    const QList<QXYSeries*> segments = chart.Segments(0);
    ASSERT_EQ(segments.size(), 2);
    EXPECT_EQ(segments[0]->points(), (QList<QPointF>{{0, 1}, {1, 2}}));
    EXPECT_EQ(segments[1]->points(), (QList<QPointF>{{3, 4}, {4, 5}, {5, 6}}));
    // Differing pens would make one series look like two.
    for (const QXYSeries* segment : segments) {
        EXPECT_EQ(segment->pen(), segments[0]->pen());
    }
    EXPECT_EQ(segments[0]->pen().color(), QColor(Qt::darkMagenta));

    // The legend names the series once; the empty second series keeps its entry.
    const QList<QLegendMarker*> first = chart.Plot()->legend()->markers(segments[0]);
    const QList<QLegendMarker*> second = chart.Plot()->legend()->markers(segments[1]);
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first[0]->isVisible(); }));  // laid out later
    // Checked after the first marker has become visible, so a legend that is not laid out yet
    // cannot pass for a hidden entry.
    EXPECT_FALSE(second[0]->isVisible());
    EXPECT_EQ(chart.Segments(1).size(), 1);
    EXPECT_TRUE(chart.Segments(1)[0]->points().isEmpty());
}

// Markers have no line to break, so gaps do not split this style: the values at indexes 1 and 4
// end up in one scatter series, and the empty points are simply left out.
TEST_F(ChartTest, PointsStyleDrawsEveryValueAsOneMarkerSeries) {
    chart.SetSeriesCount(3);
    chart.SetSeriesStyle(2, Chart::SeriesStyle::Points);
    SetValues(2, {{}, 7.0, {}, {}, 9.0, {}});

    const QList<QXYSeries*> segments = chart.Segments(2);
    ASSERT_EQ(segments.size(), 1);
    EXPECT_NE(qobject_cast<QScatterSeries*>(segments[0]), nullptr);
    EXPECT_EQ(segments[0]->points(), (QList<QPointF>{{1, 7}, {4, 9}}));
}

TEST_F(ChartTest, LogScaleTurnsValuesAtOrBelowZeroIntoGaps) {
    // On the log scale 0 and -5 become gaps, which leaves 10 alone, then 100 and 200, then 1000
    // alone: three segments.
    SetValues(0, {10.0, 0.0, 100.0, 200.0, -5.0, 1000.0});
    chart.SetLogScale(true);

    const QList<QXYSeries*> segments = chart.Segments(0);
    ASSERT_EQ(segments.size(), 3);
    EXPECT_TRUE(segments[0]->pointsVisible());  // a lone value still shows
    EXPECT_EQ(segments[1]->points(), (QList<QPointF>{{2, 100}, {3, 200}}));
    // value(0) gives null when there is no axis, and the cast gives null for another axis type, so
    // the assertion below covers both.
    const auto* axis = qobject_cast<QLogValueAxis*>(chart.Plot()->axes(Qt::Vertical).value(0));
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->base(), 10.0);
    // The range comes from the drawable values alone; 0 and -5 have no part in it.
    EXPECT_DOUBLE_EQ(axis->min(), 10.0);
    EXPECT_DOUBLE_EQ(axis->max(), 1000.0);
    // Changing the scale has to replace the old axis, not add a second one beside it.
    EXPECT_EQ(chart.Plot()->axes(Qt::Vertical).size(), 1);

    chart.SetLogScale(false);
    // The dropped values were kept in the chart, so the linear scale joins all six points again.
    EXPECT_EQ(chart.Segments(0).size(), 1);
    const auto* linear = qobject_cast<QValueAxis*>(chart.Plot()->axes(Qt::Vertical).value(0));
    ASSERT_NE(linear, nullptr);
    // Compared as bounds, since the axis may reach beyond the data.
    EXPECT_LE(linear->min(), -5.0);
    EXPECT_GE(linear->max(), 1000.0);
}

// The labels on the category axis, without the padding that keeps repeats apart.
QStringList ShownLabels(const Chart& chart, QList<double>* points) {
    auto* axis = qobject_cast<QCategoryAxis*>(chart.Plot()->axes(Qt::Horizontal).value(0));
    QStringList labels;
    if (!axis) {
        return labels;
    }
    // Iterates over copies because remove changes the label in place. The axis has to be asked for
    // the position first, as it knows the label only with its padding.
    for (QString label : axis->categoriesLabels()) {
        points->append(axis->endValue(label));
        labels.append(label.remove(QChar(0x200B)));
    }
    return labels;
}

TEST(ChartLabels, OnlyAsManyLabelsAsFitAreShownAndAllAreKept) {
    Chart chart;
    chart.SetPointCount(100);
    // Integer division gives neighbouring points the same label: points 0 and 1 both get 300, and
    // point 99 gets 300 + 49 * 10 = 790. Points ending in 3, such as 93, get an empty one.
    for (int point = 0; point < 100; ++point) {
        // Repeated and empty labels must keep their places as well.
        chart.SetPointLabel(point,
                            point % 10 == 3 ? QString() : QString::number(300 + point / 2 * 10));
    }
    chart.resize(400, 300);
    chart.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
    const int narrowStep = chart.LabelStep();
    EXPECT_GT(narrowStep, 1);

    chart.resize(1600, 300);
    // The step is worked out again after the resize, so the test polls for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return chart.LabelStep() < narrowStep; }));
    const int step = chart.LabelStep();
    QList<double> points;
    const QStringList shown = ShownLabels(chart, &points);
    // 100 / step rounded up, as point 0 always has a label: a step of 3 gives 102 / 3 = 34 labels,
    // at points 0 to 99.
    ASSERT_EQ(shown.size(), (100 + step - 1) / step);
    for (int i = 0; i < shown.size(); ++i) {
        EXPECT_EQ(points[i], i * step);
        EXPECT_EQ(shown[i], chart.PointLabel(i * step));
    }
    EXPECT_EQ(chart.PointLabel(99), u"790"_s);
    EXPECT_EQ(chart.PointLabel(93), QString());
}

TEST(ChartPicture, RenderingANeverShownChartDrawsItsSeriesAtTheRequestedSize) {
    Chart chart;
    chart.SetPointCount(20);
    chart.SetTitle(u"U = 900 [V]"_s);
    chart.SetSeriesColor(0, QColor(255, 0, 0));
    for (int point = 0; point < 20; ++point) {
        // The argument runs to 19 / 3, about 6.3, so the curve makes one full sine wave between
        // about -100 and 100.
        chart.SetValue(0, point, std::sin(point / 3.0) * 100.0);
    }

    const QImage image = chart.RenderToImage(QSize(480, 320));
    ASSERT_EQ(image.size(), QSize(480, 320));
    int seriesPixels = 0;
    int otherPixels = 0;
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The limits are loose so that line pixels slightly blended with the background still
            // count.
            if (pixel.red() > 200 && pixel.green() < 60 && pixel.blue() < 60) {
                ++seriesPixels;
            } else if (pixel.rgb() != background) {
                ++otherPixels;
            }
        }
    }
    // The curve spans the plot: hundreds of pixels of its colour, plus the axes.
    EXPECT_GT(seriesPixels, 300);
    EXPECT_GT(otherPixels, 300);
}

}  // namespace
}  // namespace kaven

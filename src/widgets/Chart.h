#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QCategoryAxis;
class QAbstractAxis;
class QChart;
class QChartView;
class QXYSeries;

namespace kaven {

// The curve control of the windows: a fixed number of points along a category
// axis, each with a text label, and up to three series of values over them.
// A point without a value is a gap in its series; so is a value of zero or
// below while the value axis is logarithmic. The value axis finds its range
// from the values. Only every LabelStep()-th label is shown, as many as fit,
// but every label is kept.
class Chart : public QWidget {
    Q_OBJECT

public:
    enum class SeriesStyle { Line, Points };
    static constexpr int kMaxSeries = 3;

    explicit Chart(QWidget* parent = nullptr);
    ~Chart() override;

    int PointCount() const { return m_pointCount; }
    void SetPointCount(int count);  // keeps the labels and values of the points it keeps
    int SeriesCount() const { return m_seriesCount; }
    void SetSeriesCount(int count);  // 1 to kMaxSeries

    QString PointLabel(int point) const;
    void SetPointLabel(int point, const QString& label);
    std::optional<double> Value(int series, int point) const;
    void SetValue(int series, int point, std::optional<double> value);

    QString Title() const;
    void SetTitle(const QString& title);
    QString ValueAxisTitle() const { return m_valueAxisTitle; }
    void SetValueAxisTitle(const QString& title);
    bool LogScale() const { return m_logScale; }
    void SetLogScale(bool logScale);  // base 10

    void SetSeriesStyle(int series, SeriesStyle style);
    void SetSeriesColor(int series, const QColor& color);
    void SetSeriesName(int series, const QString& name);  // its legend entry
    void SetLegendVisible(bool visible);

    // The chart as a picture of the given size, whether it is on screen or not.
    QImage RenderToImage(const QSize& size);
    void CopyToClipboard();  // the picture at the size shown

    int LabelStep() const { return m_labelStep; }
    // The drawn pieces of one series: one per run of values for a line, a
    // single one for points. A series with no values still has one, empty.
    QList<QXYSeries*> Segments(int series);
    QChart* Plot() const { return m_chart; }

private:
    struct Series {
        std::vector<std::optional<double>> values;
        SeriesStyle style = SeriesStyle::Line;
        QColor color;
        QString name;
    };

    bool HasPoint(int point) const { return point >= 0 && point < m_pointCount; }
    bool HasSeries(int series) const { return series >= 0 && series < kMaxSeries; }
    void Invalidate();
    void Flush();
    void Rebuild();
    void ReplaceValueAxis();
    void FitValueAxis();
    void AddSegment(int series, QXYSeries* segment);
    int WantedLabelStep() const;
    void UpdateLabels();
    void ShowLabels(int step);

    QChartView* m_view;
    QChart* m_chart;
    QCategoryAxis* m_pointAxis;
    QAbstractAxis* m_valueAxis = nullptr;
    QTimer m_rebuild;
    int m_pointCount = 0;
    int m_seriesCount = 1;
    int m_labelStep = 1;
    bool m_logScale = false;
    bool m_valueAxisIsLog = false;
    QString m_valueAxisTitle;
    std::vector<QString> m_labels;
    std::array<Series, kMaxSeries> m_series;
    std::array<QList<QXYSeries*>, kMaxSeries> m_segments;
};

}  // namespace kaven

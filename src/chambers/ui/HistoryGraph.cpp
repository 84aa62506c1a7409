/*
 * Shows one chamber history as a chart beside a list of its entries, in a window that a key press
 * closes. Load empties everything, reads the file, fills the list and draws the first window of
 * entries; a change of the current row goes to Select, which redraws when another window is due.
 * Draw computes the control limits from the values on the chart and hands them on through shown_
 * and limits_ to ShowControlLines and MarkList. List row n must stand for entries_[n].
 * ShowHistoryGraph reuses an open graph of the same kind.
 */
#include "chambers/ui/HistoryGraph.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "base/BinaryRecord.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "chambers/ui/WindowTwips.h"
#include "widgets/Chart.h"

#include <QChart>
#include <QFile>
#include <QKeyEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QMdiArea>
#include <QSet>
#include <QStyle>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// Twips, like the coordinates in the constructor: the list ends at 7800 + 2775 = 10575, and a
// margin of 120 makes 10695.
constexpr int kWidthEfficiency = 10695;
constexpr int kWidthBackground = 10710;
constexpr int kHeight = 6270;
constexpr int kPlotHeight = 6030;  // the chart is as high as the list

constexpr int kValues = 0;    // the line through the entries
constexpr int kMarkers = 1;   // a marker on every entry
constexpr int kOutliers = 2;  // the entries beyond the warning limits

const QColor kValueColor(0, 70, 160);
const QColor kMeanColor(0, 130, 60);
const QColor kWarningColor(230, 140, 0);
const QColor kActionColor(200, 0, 0);
const QColor kWarningMark(255, 232, 170);
const QColor kActionMark(255, 190, 190);

QString ObjectName(HistoryKind kind) {
    return kind == HistoryKind::Efficiency ? u"graf_u"_s : u"graf_p"_s;
}

// Four significant digits, enough to compare a mean and a spread.
QString SignificantText(double value) {
    if (value == 0 || !std::isfinite(value)) {
        return FormatNumber(value, u"0");
    }
    // The place of the leading digit decides: 0.01234 has exponent -2 and gets 5 decimals, 123.4
    // gets 1, and 12345 would get -1 and is held at 0. Zero and non-finite values have returned
    // before, as their logarithm gives no usable exponent.
    const int decimals =
        std::clamp(3 - static_cast<int>(std::floor(std::log10(std::abs(value)))), 0, 12);
    return FormatNumber(value, decimals == 0 ? u"0"_s : u"0."_s + QString(decimals, u'0'));
}

// A history whose count is below zero reads as empty, but is damaged.
bool CountIsNegative(const QString& path) {
    QFile file(path);
    return !NotARegularFile(path) && file.open(QIODevice::ReadOnly) &&
           BinaryRecord(file.read(2)).Int16(1) < 0;
}

}  // namespace

HistoryGraph::HistoryGraph(Program& program, HistoryKind kind, QWidget* parent)
    : QMdiSubWindow(parent), program_(program), kind_(kind) {
    setObjectName(ObjectName(kind));
    // Closing destroys the window, so no pointer or reference to it may be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(u"Hodnoty účinnosti komory č.:"_s);

    auto* face = new QWidget;
    face->setAutoFillBackground(true);
    QPalette white = face->palette();
    white.setColor(QPalette::Window, Qt::white);
    face->setPalette(white);
    face->setFixedSize(
        ScreenPixels(this, kind == HistoryKind::Efficiency ? kWidthEfficiency : kWidthBackground),
        ScreenPixels(this, kHeight));

    chart_ = new Chart(face);
    chart_->setObjectName(u"GRAF"_s);
    chart_->setGeometry(ScreenRect(this, 120, 120, 7455, kPlotHeight));
    chart_->SetSeriesCount(3);
    chart_->SetSeriesStyle(kValues, Chart::SeriesStyle::Line);
    chart_->SetSeriesStyle(kMarkers, Chart::SeriesStyle::Points);
    chart_->SetSeriesStyle(kOutliers, Chart::SeriesStyle::Points);
    chart_->SetSeriesColor(kValues, kValueColor);
    chart_->SetSeriesColor(kMarkers, kValueColor);
    chart_->SetSeriesColor(kOutliers, kActionColor);
    chart_->SetSeriesName(kValues, u"hodnoty"_s);
    chart_->SetSeriesName(kOutliers, u"mimo meze"_s);
    chart_->SetValueAxisTitle(kind == HistoryKind::Efficiency ? u"Účinnost [1/(Bq.s)]"_s
                                                              : u"Pozadí/t [Imp/s]"_s);
    chart_->SetLegendVisible(true);
    chart_->Plot()->legend()->setAlignment(Qt::AlignBottom);

    list_ = new QListWidget(face);
    list_->setObjectName(u"list"_s);
    list_->setGeometry(ScreenRect(this, 7800, 120, 2775, kPlotHeight));
    QFont listFont(u"Arial"_s);
    listFont.setPointSizeF(9.75);
    list_->setFont(listFont);
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(list_, &QListWidget::currentRowChanged, this, &HistoryGraph::Select);

    setWidget(face);
    // Must follow setWidget, because it widens widget(). The sample line reserves room for an
    // ordinary entry before any file is read.
    FitListTo({u"00.00.0000 00:00 --> 0.0000"_s});
    // Key presses go to the child that has the focus, such as the list; the filter lets the window
    // see them first. It reaches only the widgets that exist by now.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
    Malu_graf_U_New();
}

// Puts the chart into its blank state. shown_ and limits_ are reset before ShowControlLines, which
// then finds a count of 0, draws no lines and empties the title. All series slots are cleared, not
// just the three in use.
void HistoryGraph::Malu_graf_U_New() {
    chart_->SetPointCount(kHistoryPoints);
    for (int point = 0; point < kHistoryPoints; ++point) {
        chart_->SetPointLabel(point, FormatNumber(point + 1, u"0"));
        for (int series = 0; series < Chart::kMaxSeries; ++series) {
            chart_->SetValue(series, point, std::nullopt);
        }
    }
    shown_ = HistoryWindow{};
    limits_ = ControlLimits{};
    ShowControlLines();
}

void HistoryGraph::Nacti_uci(const QString& path) {
    Read(ReadEfficiencyHistory(path), path);
}

void HistoryGraph::Nacti_poz(const QString& path) {
    Read(ReadBackgroundHistory(path), path);
}

// Expects an empty list, as Load leaves it: addItems appends while entries_ is replaced, so
// leftover rows would no longer match their entries. The entries are drawn before the message
// appears, so a file that ends early shows its readable part and then the reason.
void HistoryGraph::Read(const HistoryRead& read, const QString& path) {
    QString error = read.error;
    if (read.entries.isEmpty() && error.isEmpty() && CountIsNegative(path)) {
        error = u"Soubor %1 je poškozený: počet záznamů je záporný."_s.arg(path);
    }
    if (!read.entries.isEmpty()) {
        entries_ = read.entries;
        QStringList lines;
        for (const HistoryEntry& entry : std::as_const(entries_)) {
            lines.append(entry.Date + u" --> "_s +
                         FormatNumber(static_cast<double>(entry.Value), u"0.0000"));
        }
        list_->addItems(lines);
        FitListTo(lines);
        Maluj_graf_U();
    }
    if (!error.isEmpty()) {
        program_.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s, error);
    }
}

void HistoryGraph::FitListTo(const QStringList& lines) {
    // Every line whole: the list (and the window with it) grows beyond its
    // 2775 twips when the lines need it, the vertical scroll bar included.
    int widest = 0;
    for (const QString& line : lines) {
        widest = std::max(widest, list_->fontMetrics().horizontalAdvance(line));
    }
    const int needed = widest + 2 * list_->frameWidth() + 8 +
                       list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
    // Only growth is applied; after a file with long lines the list stays wide for the next one.
    const int extra = needed - list_->width();
    if (extra <= 0) {
        return;
    }
    list_->resize(needed, list_->height());
    QWidget* face = widget();
    face->setFixedSize(face->width() + extra, face->height());
    if (isVisible()) {
        setFixedSize(sizeHint());
    }
}

void HistoryGraph::Maluj_graf_U() {
    Draw(FirstHistoryWindow(static_cast<int>(entries_.size())));
}

void HistoryGraph::Load(const QString& path) {
    {
        // Clearing can change the current row; with the signals blocked that cannot reach Select
        // while entries_ and position_ still belong to the old file.
        const QSignalBlocker quiet(list_);
        list_->clear();
    }
    entries_.clear();
    position_ = 0;
    Malu_graf_U_New();
    if (kind_ == HistoryKind::Efficiency) {
        Nacti_uci(path);
    } else {
        Nacti_poz(path);
    }
    if (!entries_.isEmpty()) {
        list_->setCurrentRow(0);  // the position is 0 already: no redraw
    }
}

// A line below 0 means that the list has no current row. The window is chosen from the old
// position and the new line, so position_ may change only after that call; it follows the
// selection even when nothing is redrawn.
void HistoryGraph::Select(int line) {
    if (line < 0) {
        return;
    }
    const std::optional<HistoryWindow> window =
        HistoryWindowAfterSelection(static_cast<int>(entries_.size()), position_, line);
    position_ = line;
    if (window) {
        Draw(*window);
    }
}

// Works in two passes, as the limits need every shown value before any point can be judged. They
// cover this window alone, so the same entry may be an outlier in one window and inside the limits
// in another.
void HistoryGraph::Draw(const HistoryWindow& window) {
    shown_ = window;
    QList<double> shownValues;
    for (int point = 0; point < kHistoryPoints; ++point) {
        const int entry = window.first + point;  // 1-based
        if (point >= window.count || entry > entries_.size()) {
            chart_->SetPointLabel(point, QString());
            chart_->SetValue(kValues, point, std::nullopt);
            chart_->SetValue(kMarkers, point, std::nullopt);
            continue;
        }
        const HistoryEntry& e = entries_[entry - 1];
        chart_->SetPointLabel(point, window.dateLabels ? e.Date : FormatNumber(entry, u"0"));
        // A value that is no number at all (a damaged record) is left out.
        const auto value = static_cast<double>(e.Value);
        const std::optional<double> shownValue =
            std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
        chart_->SetValue(kValues, point, shownValue);
        chart_->SetValue(kMarkers, point, shownValue);
        if (shownValue) {
            shownValues.append(value);
        }
    }
    limits_ = ComputeControlLimits(shownValues);
    for (int point = 0; point < kHistoryPoints; ++point) {
        // Read back from the chart, so points without an entry or with a non-finite value stay
        // empty here too.
        const std::optional<double> value = chart_->Value(kMarkers, point);
        // An entry judged by limits it helped to make lies at most (n - 1) / sqrt(n) deviations
        // from the mean: 1.79 for 5 values, so none of them is marked. The 3 deviations are first
        // passed with 11 values (3.02).
        const bool outside = value && ZoneOf(limits_, *value) != ControlZone::Inside;
        chart_->SetValue(kOutliers, point, outside ? value : std::nullopt);
    }
    ShowControlLines();
    MarkList();
}

// The mean and the limits are horizontal lines over the whole chart, drawn
// beside the chart's own series once these are laid out, and the value axis
// widened to show them.
void HistoryGraph::ShowControlLines() {
    chart_->Segments(kValues);  // lays out the chart's own series now
    QChart* plot = chart_->Plot();
    const QList<QAbstractAxis*> across = plot->axes(Qt::Horizontal);
    const QList<QAbstractAxis*> up = plot->axes(Qt::Vertical);
    if (across.isEmpty() || up.isEmpty()) {
        return;
    }
    across.front()->setLabelsAngle(shown_.dateLabels ? -45 : 0);  // dates are long
    const auto addLine = [&](double value, const QString& name, const QColor& color,
                             Qt::PenStyle style) {
        auto* line = new QLineSeries;
        line->setName(name);
        // Points stand at 0 to kHistoryPoints - 1, so the line reaches half a step beyond both
        // ends.
        line->append(-0.5, value);
        line->append(kHistoryPoints - 0.5, value);
        line->setPen(QPen(color, 1.5, style));
        plot->addSeries(line);
        line->attachAxis(across.front());
        line->attachAxis(up.front());
    };
    QString summary;
    // A single value has a mean but no spread, and the title then gives the mean alone. The entry
    // range covers the whole window, including entries left out for a non-finite value.
    if (limits_.count > 0) {
        addLine(limits_.mean, u"průměr"_s, kMeanColor, Qt::SolidLine);
        summary = u"záznamy %1 až %2 · průměr = %3"_s.arg(
            FormatNumber(shown_.first, u"0"), FormatNumber(shown_.first + shown_.count - 1, u"0"),
            SignificantText(limits_.mean));
    }
    if (limits_.HasLimits()) {
        summary += u" · σ = "_s + SignificantText(limits_.deviation);
    }
    chart_->SetTitle(summary);
    if (limits_.HasLimits()) {
        addLine(limits_.Upper(2), u"±2σ"_s, kWarningColor, Qt::DashLine);
        addLine(limits_.Lower(2), QString(), kWarningColor, Qt::DashLine);
        addLine(limits_.Upper(3), u"±3σ"_s, kActionColor, Qt::DashDotLine);
        addLine(limits_.Lower(3), QString(), kActionColor, Qt::DashDotLine);
        if (auto* axis = qobject_cast<QValueAxis*>(up.front())) {
            // The range can only widen here: an axis of 0 to 1 with limits of -0.2 and 0.9 becomes
            // -0.2 to 1, before it is rounded to nice steps.
            axis->setRange(std::min(axis->min(), limits_.Lower(3)),
                           std::max(axis->max(), limits_.Upper(3)));
            axis->applyNiceNumbers();
        }
    }
    // One legend entry per meaning: the markers, the lower limits and the
    // further pieces of a broken line have none of their own.
    QSet<QString> named;
    for (QLegendMarker* marker : plot->legend()->markers()) {
        const QString name = marker->series()->name();
        marker->setVisible(!name.isEmpty() && !named.contains(name));
        named.insert(name);
    }
}

void HistoryGraph::MarkList() {
    for (int line = 0; line < list_->count(); ++line) {
        QListWidgetItem* item = list_->item(line);
        const int entry = line + 1;
        const bool isShown = entry >= shown_.first && entry < shown_.first + shown_.count;
        const auto value = static_cast<double>(entries_.value(line).Value);
        // Rows outside the window had no part in the limits and count as Inside, which also wipes
        // the colour and tooltip left from the window drawn before.
        const ControlZone zone =
            isShown && std::isfinite(value) ? ZoneOf(limits_, value) : ControlZone::Inside;
        switch (zone) {
            case ControlZone::Action:
                item->setBackground(kActionMark);
                item->setToolTip(u"mimo regulační meze (±3σ)"_s);
                break;
            case ControlZone::Warning:
                item->setBackground(kWarningMark);
                item->setToolTip(u"mimo varovné meze (±2σ)"_s);
                break;
            case ControlZone::Inside:
                item->setBackground(QBrush());
                item->setToolTip(QString());
                break;
        }
    }
}

// Keys without text, such as the arrows, stay with the list, so the entries can be browsed;
// letters, digits, space, Enter and Esc close the window. Tab is excluded by name because it does
// carry text. close() leaves the deletion to the event loop, so the running handler can still
// finish.
bool HistoryGraph::ClosesOnKey(const QKeyEvent& event) {
    if (event.text().isEmpty() || event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab ||
        (event.modifiers() & (Qt::AltModifier | Qt::MetaModifier))) {
        return false;
    }
    close();
    return true;
}

bool HistoryGraph::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && ClosesOnKey(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

// Handles keys that arrive at the window itself, which the filter on its children does not see.
void HistoryGraph::keyPressEvent(QKeyEvent* event) {
    if (!ClosesOnKey(*event)) {
        QMdiSubWindow::keyPressEvent(event);
    }
}

// Keeps one window for each kind in the area: an open one is loaded with the new file, a new one
// is first shown and fixed to its size. Without an area each call makes a separate window.
HistoryGraph& ShowHistoryGraph(Program& program, QMdiArea* area, HistoryKind kind,
                               const QString& path, const QString& title) {
    HistoryGraph* window = nullptr;
    if (area != nullptr) {
        for (QMdiSubWindow* open : area->subWindowList()) {
            auto* graph = qobject_cast<HistoryGraph*>(open);
            if (graph != nullptr && graph->Kind() == kind) {
                window = graph;
            }
        }
    }
    if (window == nullptr) {
        window = new HistoryGraph(program, kind);
        if (area != nullptr) {
            area->addSubWindow(window);
            window->setWindowIcon(area->window()->windowIcon());
            window->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        }
        window->show();
        window->setFixedSize(window->sizeHint());
        if (area != nullptr) {
            // Centred at the top; the bound of 0 keeps the left edge in view when the area is
            // narrower than the window.
            window->move(std::max(0, (area->viewport()->width() - window->width()) / 2), 0);
        }
    }
    window->setWindowTitle(title);
    window->show();
    window->raise();
    if (area != nullptr) {
        area->setActiveSubWindow(window);
    }
    window->List()->setFocus();
    // Comes last, so that an error box appears over a window already in place.
    window->Load(path);
    return *window;
}

}  // namespace kaven

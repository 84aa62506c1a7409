#pragma once

#include "chambers/HistoryFile.h"
#include "chambers/ui/ControlLimits.h"
#include "chambers/ui/HistoryWindowing.h"

#include <QList>
#include <QStringList>
#include <QMdiSubWindow>

class QListWidget;
class QMdiArea;

namespace kaven {

struct Program;
class Chart;

enum class HistoryKind {
    Efficiency,  // graf_u: the ".UCI" history
    Background,  // graf_p: the ".POZ" history, shown as count rates
};

// The history graph of one chamber (graf_u, graf_p): every entry in a list
// beside a chart of 20 points with the mean and the warning and action limits
// of the entries it shows. Selecting a list line moves the chart to start at
// that entry. Any character key closes the window.
class HistoryGraph final : public QMdiSubWindow {
    Q_OBJECT

public:
    HistoryGraph(Program& program, HistoryKind kind, QWidget* parent = nullptr);

    HistoryKind Kind() const { return kind_; }

    // The empty chart: 20 points labelled 1 to 20, without values.
    void Malu_graf_U_New();
    // Read an efficiency or a background history into the list and draw the
    // first chart. A file that cannot be read whole says why; what was read
    // before stays listed and charted.
    void Nacti_uci(const QString& path);
    void Nacti_poz(const QString& path);
    // The first chart after reading: the first 20 entries, or the last 20.
    void Maluj_graf_U();

    // Empties list and chart and reads the history of the window's kind.
    void Load(const QString& path);

    const QList<HistoryEntry>& Entries() const { return entries_; }
    const HistoryWindow& Shown() const { return shown_; }
    const ControlLimits& Limits() const { return limits_; }
    int Position() const { return position_; }
    Chart* Graph() const { return chart_; }
    QListWidget* List() const { return list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Read(const HistoryRead& read, const QString& path);
    void Select(int line);
    void Draw(const HistoryWindow& window);
    void ShowControlLines();
    void MarkList();
    bool ClosesOnKey(const QKeyEvent& event);
    void FitListTo(const QStringList& lines);

    Program& program_;
    const HistoryKind kind_;
    Chart* chart_;
    QListWidget* list_;
    QList<HistoryEntry> entries_;
    HistoryWindow shown_;
    ControlLimits limits_;
    int position_ = 0;
};

// Shows the graph window of `kind` in `area` (a new one, or the open one
// brought forward) with the history at `path` read afresh, under `title`.
HistoryGraph& ShowHistoryGraph(Program& program, QMdiArea* area, HistoryKind kind,
                               const QString& path, const QString& title);

}  // namespace kaven

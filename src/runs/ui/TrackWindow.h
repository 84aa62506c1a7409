#pragma once

#include "app/RunTable.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;

namespace kaven {

struct Program;
class DateTimeEditor;
class Grid;
class RowMark;

// The window of one track ("TRASA 1", "TRASA 2"): the track's run table in a
// grid that fills the window, edited through small editors laid exactly over
// the current cell. It ignores the operator while a run is in progress.
class TrackWindow : public QWidget {
    Q_OBJECT

public:
    TrackWindow(Program& program, int track, QWidget* parent = nullptr);
    ~TrackWindow() override;

    int Track() const { return track_; }
    Grid* Table() const { return grid_; }
    // The other track's window, for Tab and Ctrl+Tab.
    void SetOtherTrack(TrackWindow* other) { other_ = other; }
    // What the context menu's "Charakteristické limity (ISO 11929)" opens
    // for a water-sample row.
    void SetLimitsRequest(std::function<void(int row)> request) {
        limitsRequest_ = std::move(request);
    }

    // Shows the model again after it changed wholesale (new tables, a loaded file).
    void Refresh();
    // The chamber pick list from the register, after it changed.
    void RefreshChambers();
    // Makes this window's track the active one.
    void Activate();

    // Opens the editor of the current cell, as a double-click or Enter does.
    void OpenEditor();
    bool EditorOpen() const;
    // Closes any open editor without committing it.
    void HideEditors() { CloseEditors(); }
    // The row marked as being measured; 0 for none.
    int MarkedRow() const;
    QComboBox* KindList() const { return kinds_; }
    QComboBox* ChamberList() const { return chambers_; }
    QLineEdit* TextEditor() const { return text_; }
    DateTimeEditor* DateEditor() const { return date_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    bool Locked() const;
    RunTable& Model() const;
    void ShowCell(int row, int column);
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void OnClicked();
    void PlaceEditor(QWidget* editor);
    void CloseEditors();
    void CommitList(bool byEnter);
    void CommitTextEditor();
    void CommitDateEditor();
    void CopyToOtherTrack();
    void CopySelection();
    void OpenResultsDialog();
    void FollowProgress();
    void ShowContextMenu(const QPoint& position);

    Program& program_;
    int track_;
    Grid* grid_;
    QComboBox* kinds_;
    QComboBox* chambers_;
    QLineEdit* text_;
    DateTimeEditor* date_;
    RowMark* mark_;
    int progressSubscription_ = 0;
    QPointer<TrackWindow> other_;
    int editRow_ = 0;
    int editColumn_ = 0;
    bool tableTakesClicks_ = true;
    QString kindChoice_ = RowKind::Background.toString();
    QString suggestionBase_;
    std::function<void(int row)> limitsRequest_;
};

}  // namespace kaven

#pragma once

#include "base/PerTrack.h"
#include "plateau/PlateauSession.h"
#include "plateau/PlateauSheet.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
class QToolBar;

namespace kaven {

class ProgramPrinter;

class Chart;
class Grid;

// The plateau window "Měření pracovního bodu": the charts of both tracks on
// the left, each with its working-point scroll bar and cursor strip, the
// table on the right above the panel with the count axis choice, and the
// toolbar of the plateau commands. It shows its PlateauSheet as it changes.
// While one of its commands runs (a scan waits for minutes at a time, and
// lets events through so that "Stop" works) every other command is locked
// and the window does not close.
class Napeti : public QWidget, private PlateauFrame {
    Q_OBJECT

public:
    Napeti(Program& program, PlateauState& state, QWidget* parent = nullptr);
    ~Napeti() override;

    PlateauSheet& Sheet() { return sheet_; }
    PlateauSession& Session() { return session_; }
    Grid* Table() const { return grid_; }
    Chart* TrackChart(int track) const { return charts_[track]; }
    QScrollBar* CursorBar(int track) const { return bars_[track]; }
    QWidget* CursorStrip(int track) const { return strips_[track]; }
    QWidget* Panel() const { return panel_; }
    QToolBar* Toolbar() const { return toolbar_; }
    QAction* Command(const QString& key) const;
    QRadioButton* LinearButton() const { return linear_; }
    QRadioButton* LogarithmicButton() const { return logarithmic_; }
    QLineEdit* Editor() const { return editor_; }
    bool CommandRunning() const { return running_; }
    // Closed, though perhaps not yet deleted.
    bool Closed() const { return closed_; }

    // "Volba trasy"; the window shows Form4 unless told otherwise.
    using TrackChooser = std::function<void(PerTrack<int>& choice)>;
    void SetTrackChooser(TrackChooser chooser) { chooser_ = std::move(chooser); }
    // The printer of "Tisk"; the window's own default printer unless set.
    void SetPrinter(ProgramPrinter* printer) { printer_ = printer; }
    // What "Zavřít" does besides closing: the main window brings its track
    // windows back.
    void SetAfterClose(std::function<void()> afterClose) { afterClose_ = std::move(afterClose); }

    // Runs the toolbar command of the key, as its button does.
    void RunCommand(const QString& key);
    // Opens the edit box over the current cell, as a double-click or Enter does.
    void OpenEditor();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChooseTracks() override;
    void CloseWindow() override;

    void BuildToolbar();
    QWidget* BuildCursorStrip(int track);
    void BuildPanel();
    void LayOut();
    void ShowChange(PlateauSheet::Change change, int first, int second);
    void ShowCell(int row, int column);
    void ShowPoint(int track, int point);
    void ShowCursor(int track);
    void ShowAll();
    void Dispatch(const QString& key);
    void Print();
    void SetCountAxis(bool logarithmic);
    void OnTableKey(int key, Qt::KeyboardModifiers modifiers);
    void CommitEditor();
    void CloseEditor();
    int Pixels(int twips) const;

    Program& program_;
    PlateauState& state_;
    PlateauSheet sheet_;
    PlateauSession session_;
    QToolBar* toolbar_ = nullptr;
    Grid* grid_ = nullptr;
    QLineEdit* editor_ = nullptr;
    PerTrack<Chart*> charts_;
    PerTrack<QScrollBar*> bars_;
    PerTrack<QWidget*> strips_;
    PerTrack<std::array<QLabel*, 3>> stripLabels_;
    QWidget* panel_ = nullptr;
    QRadioButton* linear_ = nullptr;
    QRadioButton* logarithmic_ = nullptr;
    TrackChooser chooser_;
    ProgramPrinter* printer_ = nullptr;
    std::unique_ptr<ProgramPrinter> ownPrinter_;
    std::function<void()> afterClose_;
    bool running_ = false;
    bool closePending_ = false;
    bool closed_ = false;
    int editRow_ = 0;
    int editColumn_ = 0;
};

}  // namespace kaven

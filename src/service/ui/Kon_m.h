#pragma once

#include "service/ui/ServiceForm.h"

#include <QMdiSubWindow>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QMdiArea;

namespace kaven {

struct Program;
class Grid;

// The service settings window ("Servis pro měření"): the voltages, counting
// windows, working points, uncertainty, NDA choice and results file, each
// box mirroring its setting. The voltages and counting windows stay locked
// until the service password is entered here. "&Ok" stores everything and
// hides the window with its boxes; "&Zavřít" drops them.
class Kon_m final : public QMdiSubWindow {
    Q_OBJECT

public:
    using ChambersChanged = std::function<void()>;

    // Reloads the settings from their file and fills every box from them.
    Kon_m(Program& program, ChambersChanged chambersChanged, QWidget* parent = nullptr);

    // What the plateau analysis hands over: a voltage for the track's "U ="
    // box (and the track's setting itself), and texts for the track's row of
    // the working-point grid. They reach the settings file with "&Ok".
    void SetVoltage(int track, float hv);
    void SetWorkingPointText(int track, int column, const QString& text);

    void Unlock();        // "&Servis"
    void Confirm();       // "&Ok"
    void OpenChambers();  // "&Komory"
    // The editor over the grid's current cell, as a double click or Enter opens it.
    void OpenEditor();

    // The texts as they stand now.
    ServiceForm Form() const;
    bool BoxesLocked() const { return locked_; }

    QLineEdit* VoltageBox(int track) const { return boxes_[track].hv; }
    QLineEdit* PlateauLowBox(int track) const { return boxes_[track].plateauLow; }
    QLineEdit* PlateauHighBox(int track) const { return boxes_[track].plateauHigh; }
    QLineEdit* MeasureLowBox(int track) const { return boxes_[track].measureLow; }
    QLineEdit* MeasureHighBox(int track) const { return boxes_[track].measureHigh; }
    QLineEdit* UncertaintyBox() const { return uncertainty_; }
    QLineEdit* PasswordBox() const { return password_; }
    QLineEdit* ResultsFileBox() const { return resultsFile_; }
    // The lab's guideline for the detection limit, Bq/l (a file of its own).
    QLineEdit* GuidelineBox() const { return guideline_; }
    QCheckBox* NdaBox() const { return nda_; }
    Grid* WorkingPointGrid() const { return grid_; }
    QLineEdit* CellEditor() const { return editor_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    struct TrackBoxes {
        QLineEdit* hv = nullptr;
        QLineEdit* spareFactor = nullptr;
        QLineEdit* plateauLow = nullptr;
        QLineEdit* plateauHigh = nullptr;
        QLineEdit* measureLow = nullptr;
        QLineEdit* measureHigh = nullptr;
    };

    QLineEdit* AddBox(QWidget* parent, const QString& name, int left, int top, int width);
    void BuildTrackFrames(QWidget* face, int track, int top);
    void BuildGrid(QWidget* face);
    void Fill(const ServiceForm& form);
    void SetLocked(bool locked);
    QList<QLineEdit*> LockedBoxes() const;
    void OnGridKey(int key);
    void CloseEditor(bool keep);
    bool StoreGuideline();

    Program& program_;
    ChambersChanged chambersChanged_;
    PerTrack<TrackBoxes> boxes_;
    QLineEdit* uncertainty_ = nullptr;
    QLineEdit* password_ = nullptr;
    QLineEdit* resultsFile_ = nullptr;
    QLineEdit* guideline_ = nullptr;
    QCheckBox* nda_ = nullptr;
    Grid* grid_ = nullptr;
    QLineEdit* editor_ = nullptr;
    int editRow_ = 0;
    int editColumn_ = 0;
    bool locked_ = true;
};

// The service settings window of `area`: the one that exists (shown or
// hidden by "&Ok"), or a new one, created hidden.
Kon_m& ServiceSettingsWindow(Program& program, QMdiArea* area,
                             Kon_m::ChambersChanged chambersChanged);

// "Nastavení": shows the service settings window and gives it the focus.
Kon_m& OpenServiceSettings(Program& program, QMdiArea* area,
                           Kon_m::ChambersChanged chambersChanged);

// A working point found by the plateau analysis for one track. The texts are
// formatted by the analysis; a text left out keeps its cell.
struct ServiceWorkingPoint {
    float hv = 0;                          // V
    std::optional<QString> efficiency;     // column 4, 1/(Bq.s)
    std::optional<QString> plateauLength;  // column 5, V
    std::optional<QString> relativeSlope;  // column 6, %
};

// Puts the working point into the service settings window of `area`, which
// is created if needed and, with `show`, shown; the settings file gets it
// when the operator confirms that window.
Kon_m& HandOverToServiceSettings(Program& program, QMdiArea* area,
                                 Kon_m::ChambersChanged chambersChanged, int track,
                                 const ServiceWorkingPoint& handOver, bool show);

}  // namespace kaven

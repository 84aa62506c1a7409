#pragma once

#include <QMdiSubWindow>

#include <functional>

class QLineEdit;
class QMdiArea;
class QPushButton;

namespace kaven {

struct Program;
class Grid;

// The chamber register ("Seznam používaných komor"): one grid row per chamber
// of the program's register with its name, background, efficiency and date,
// edited in a box laid over the cell. The number of chambers and the removal
// of a chamber change the register at once; the cells reach it with "&Ok",
// which also stores the register file.
class datab final : public QMdiSubWindow {
    Q_OBJECT

public:
    // Called after "&Ok" changed the register, for the chamber pick lists.
    using ChambersChanged = std::function<void()>;

    datab(Program& program, ChambersChanged chambersChanged, QWidget* parent = nullptr);

    Grid* Table() const { return grid_; }
    QLineEdit* Editor() const { return editor_; }
    bool EditorOpen() const;

    // The buttons, in their order along the bottom edge.
    void ChooseCount();            // "&Počet"
    void RemoveChamber();          // "&Zrušit"
    void ShowEfficiencyHistory();  // "&Data U"
    void ShowBackgroundHistory();  // "&Data P"
    void Confirm();                // "&Ok"

    // The cell editor over the current cell, as a double click or Enter opens it.
    void OpenEditor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rebuild();
    void ShowRows(int count);
    void OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void CloseEditor(bool keep);
    void SetEditing(bool editing);
    void ShowHistory(bool efficiency);

    Program& program_;
    ChambersChanged chambersChanged_;
    Grid* grid_;
    QLineEdit* editor_;
    QList<QPushButton*> lockedWhileEditing_;
    int editRow_ = 0;
    int editColumn_ = 0;
};

// Opens the register in `area` (brings it forward when it is open already).
datab& OpenChamberRegister(Program& program, QMdiArea* area,
                           datab::ChambersChanged chambersChanged);

}  // namespace kaven

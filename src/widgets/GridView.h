#pragma once

#include <QKeyCombination>
#include <QList>
#include <QTableView>

#include <optional>

namespace kaven {

// The table view inside a Grid. It hands every key to the grid's owner as a
// key-down (and, for printable characters, a key-press) instead of editing or
// moving the focus itself; only the cursor keys still move the current cell.
// Growing the selected block (Shift with a cursor key or a click, or dragging)
// is left to the grid, which keeps its own current cell as the block's anchor.
// Mouse and key handling are bracketed so that the grid reads the view's
// current cell once, after the view has finished changing it.
class GridView : public QTableView {
    Q_OBJECT

public:
    explicit GridView(QWidget* parent = nullptr);

    bool HandlingInput() const { return m_inputDepth > 0; }
    // Chords the grid's owner handles itself: they reach the grid as keys even
    // where a menu entry or the window frame has the same shortcut.
    void SetOwnChords(QList<QKeyCombination> chords) { m_ownChords = std::move(chords); }

Q_SIGNALS:
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void KeyPress(QChar character);
    void Clicked();
    void DoubleClicked();
    void ExtendSelection(const QModelIndex& farCorner);
    void InputHandled();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static std::optional<CursorAction> CursorActionOf(int key);
    template <typename Handler>
    void AsInput(Handler&& handler);
    void ExtendTo(const QModelIndex& farCorner);

    QList<QKeyCombination> m_ownChords;
    int m_inputDepth = 0;
    bool m_dragging = false;   // the left button went down on the cells
    bool m_extending = false;  // ... with Shift, so the view never saw the press
};

}  // namespace kaven

/*
 * Turns the key and mouse events of a table view into signals, leaving QTableView to move the
 * current cell for plain cursor keys and plain clicks. The key and mouse handlers run their work
 * through AsInput, which emits InputHandled when the outermost one has finished. A press records
 * in m_dragging and m_extending what kind of gesture has begun; the moves and the release read
 * those flags, and the release clears them.
 */
#include "widgets/GridView.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace kaven {

namespace {

// Whether the key types its text: a chord with Ctrl or Alt is a command, but
// Ctrl and Alt together are how some keyboards reach their third level (AltGr).
bool Types(const QKeyEvent* event) {
    // Shift is left out of the mask, so Shift+A still types "A". Ctrl+C leaves Ctrl alone in the
    // chord and types nothing, while AltGr leaves both bits and types.
    const Qt::KeyboardModifiers chord =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    return chord == Qt::NoModifier || chord == (Qt::ControlModifier | Qt::AltModifier);
}

}  // namespace

GridView::GridView(QWidget* parent) : QTableView(parent) {
    // Without this, the base class could open an editor on a double-click, which
    // mouseDoubleClickEvent passes on to it.
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setSelectionMode(ContiguousSelection);
    setSelectionBehavior(SelectItems);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setCornerButtonEnabled(false);
}

// A key without an action makes keyPressEvent stop after its signals, so letters and Enter do not
// reach the keyboard handling of QTableView.
std::optional<QAbstractItemView::CursorAction> GridView::CursorActionOf(int key) {
    switch (key) {
        case Qt::Key_Up:
            return MoveUp;
        case Qt::Key_Down:
            return MoveDown;
        case Qt::Key_Left:
            return MoveLeft;
        case Qt::Key_Right:
            return MoveRight;
        case Qt::Key_PageUp:
            return MovePageUp;
        case Qt::Key_PageDown:
            return MovePageDown;
        case Qt::Key_Home:
            return MoveHome;
        case Qt::Key_End:
            return MoveEnd;
        default:
            return std::nullopt;
    }
}

template <typename Handler>
void GridView::AsInput(Handler&& handler) {
    // A counter and not a flag, because handlers can nest: the base double-click handling can fall
    // back to mousePressEvent. The depth is lowered before the signal, so HandlingInput() is
    // already false in the slots of InputHandled. A return inside a handler leaves just the
    // lambda, and the count stays balanced.
    ++m_inputDepth;
    handler();
    --m_inputDepth;
    if (m_inputDepth == 0) {
        Q_EMIT InputHandled();
    }
}

void GridView::ExtendTo(const QModelIndex& farCorner) {
    // indexAt() gives an invalid index when the pointer is beyond the cells; the block then keeps
    // its last extent.
    if (farCorner.isValid()) {
        Q_EMIT ExtendSelection(farCorner);
    }
}

bool GridView::event(QEvent* event) {
    // Tab would otherwise move the focus before keyPressEvent sees it; the
    // windows decide themselves where Tab goes.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers chord =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        // The chord holds just Shift, Ctrl and Alt, so a keypad modifier does not prevent a match.
        // Accepting the override makes Qt deliver the chord as an ordinary key press and not
        // trigger the shortcut.
        if (m_ownChords.contains(QKeyCombination(chord, static_cast<Qt::Key>(key->key())))) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift+Tab arrives as Key_Backtab, so both keys have to be caught here.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QTableView::event(event);
}

void GridView::keyPressEvent(QKeyEvent* event) {
    AsInput([&] {
        // The signals go out before the cursor moves, so their slots still find the old current
        // cell. Enter has the text "\r", which is not printable and so gives a KeyDown without a
        // KeyPress.
        Q_EMIT KeyDown(event->key(), event->modifiers());
        if (Types(event)) {
            for (const QChar character : event->text()) {
                if (character.isPrint()) {
                    Q_EMIT KeyPress(character);
                }
            }
        }
        const std::optional<CursorAction> action = CursorActionOf(event->key());
        if (!action) {
            return;
        }
        if (event->modifiers() & Qt::ShiftModifier) {
            // moveCursor() only works out where the cursor would land. The base handler would move
            // the current cell and select by itself, so it is not called with Shift.
            const QModelIndex farCorner = moveCursor(*action, event->modifiers());
            scrollTo(farCorner);
            ExtendTo(farCorner);
        } else {
            QTableView::keyPressEvent(event);
        }
    });
    // Esc stays unhandled so that a dialog holding the grid still closes on it.
    event->setAccepted(event->key() != Qt::Key_Escape);
}

void GridView::mousePressEvent(QMouseEvent* event) {
    AsInput([&] {
        const bool left = event->button() == Qt::LeftButton;
        m_extending = left && (event->modifiers() & Qt::ShiftModifier);
        if (m_extending) {
            ExtendTo(indexAt(event->position().toPoint()));
        } else {
            QTableView::mousePressEvent(event);
        }
        // Set after the base class has handled the press, and for the left button alone; other
        // buttons clear it.
        m_dragging = left;
    });
}

void GridView::mouseMoveEvent(QMouseEvent* event) {
    AsInput([&] {
        // The button state is checked as well as the flag, so a drag does not go on once the left
        // button is up.
        if (m_dragging && (event->buttons() & Qt::LeftButton)) {
            ExtendTo(indexAt(event->position().toPoint()));
        } else {
            QTableView::mouseMoveEvent(event);
        }
    });
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
    AsInput([&] {
        // The view did not see a press made with Shift, so it must not see the release either.
        if (!m_extending) {
            QTableView::mouseReleaseEvent(event);
        }
        const bool clicked = m_dragging && event->button() == Qt::LeftButton;
        // Both flags are cleared before Clicked() goes out, so a slot that opens a dialog leaves
        // no drag pending.
        m_dragging = false;
        m_extending = false;
        if (clicked) {
            Q_EMIT Clicked();
        }
    });
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
    AsInput([&] {
        QTableView::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid()) {
            Q_EMIT DoubleClicked();
        }
    });
}

}  // namespace kaven

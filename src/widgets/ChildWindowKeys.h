#pragma once

#include <QKeyCombination>
#include <QList>
#include <QObject>

class QWidget;

namespace kaven {

// Access keys (Alt and the underlined letter) inside the child windows of a
// multiple-document area. A child window lives in the main window, so Qt
// weighs its access keys against the main window's menu bar as equals: Alt+O
// in a child window with "&Ok" could just as well open the menu bar's "&O...".
// Installed once on the application, this filter gives the active child
// window's own access keys the first say:
//
// - one control of the window answers the key: it takes the focus and is
//   clicked (a label gives the focus to its buddy), as the key does anywhere;
// - several answer it: each press moves the focus on to the next of them
//   after the one that has it, in the window's focus order, and clicks none;
//   Enter or Space then clicks the focused one;
// - the controls with the key are disabled just now: nothing happens;
// - no control shows the key: it goes on as before, to the menu bar.
//
// Buttons and check boxes count, and labels with a buddy; hidden ones do not. Top-level dialogs need none of this: the menu bar lives in
// another window.
class ChildWindowKeys : public QObject {
    Q_OBJECT

public:
    explicit ChildWindowKeys(QObject* parent = nullptr);

    // Installs one filter on the running application, which owns it.
    static void Install();

    // The controls of `window` whose access key is `key`, visible and
    // enabled, in the window's focus order.
    static QList<QWidget*> Answering(QWidget* window, QKeyCombination key);
    // What one press of `key` does inside `window` when `focus` has the
    // focus; false when no control of the window answers it.
    static bool Press(QWidget* window, QWidget* focus, QKeyCombination key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kaven

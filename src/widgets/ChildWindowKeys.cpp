#include "widgets/ChildWindowKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>

#include <optional>

namespace kaven {

namespace {

// The child window of a multiple-document area that holds `widget`, if any.
QWidget* ChildWindowOf(QWidget* widget) {
    for (QWidget* at = widget; at != nullptr && !at->isWindow(); at = at->parentWidget()) {
        if (qobject_cast<QMdiSubWindow*>(at) != nullptr) {
            return at;
        }
    }
    return nullptr;
}

// Alt and one key, nothing else held: the chord of an access key.
std::optional<QKeyCombination> AccessChord(const QKeyEvent& event) {
    const Qt::KeyboardModifiers held =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (held != Qt::AltModifier || event.key() == Qt::Key_Alt || event.key() == Qt::Key_unknown) {
        return std::nullopt;
    }
    return QKeyCombination(Qt::AltModifier, static_cast<Qt::Key>(event.key()));
}

QString AccessText(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->buddy() != nullptr ? label->text() : QString();
    }
    return {};
}

// The widget that takes the focus when `target` answers its key.
QWidget* FocusOf(QWidget* target) {
    if (auto* label = qobject_cast<QLabel*>(target)) {
        return label->buddy();
    }
    return target;
}

bool Usable(const QWidget* widget) {
    return widget != nullptr && widget->isVisible() && widget->isEnabled();
}

// Whether a control of `window` shows `key` as its access key, usable or not
// (a button disabled for the moment keeps its key from the menu bar).
bool Shows(QWidget* window, QKeyCombination key) {
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        if (widget->isVisible()) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(AccessText(widget));
            if (!mnemonic.isEmpty() && mnemonic[0] == key) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

ChildWindowKeys::ChildWindowKeys(QObject* parent) : QObject(parent) {}

void ChildWindowKeys::Install() {
    if (qApp != nullptr) {
        qApp->installEventFilter(new ChildWindowKeys(qApp));
    }
}

QList<QWidget*> ChildWindowKeys::Answering(QWidget* window, QKeyCombination key) {
    QList<QWidget*> answering;
    if (window == nullptr) {
        return answering;
    }
    // Every widget of a top-level window stands in its focus chain, in the
    // order Tab visits them.
    QWidget* at = window;
    do {
        if (at != window && window->isAncestorOf(at) && Usable(at) && Usable(FocusOf(at))) {
            const QKeySequence mnemonic = QKeySequence::mnemonic(AccessText(at));
            if (!mnemonic.isEmpty() && mnemonic[0] == key) {
                answering.append(at);
            }
        }
        at = at->nextInFocusChain();
    } while (at != nullptr && at != window);
    return answering;
}

bool ChildWindowKeys::Press(QWidget* window, QWidget* focus, QKeyCombination key) {
    const QList<QWidget*> answering = Answering(window, key);
    if (answering.isEmpty()) {
        return false;
    }
    QWidget* target = answering.front();
    if (answering.size() > 1) {
        // The next one after the focus, in focus order, wrapping round.
        qsizetype current = -1;
        for (qsizetype i = 0; i < answering.size(); ++i) {
            if (FocusOf(answering[i]) == focus) {
                current = i;
            }
        }
        if (current >= 0) {
            target = answering[(current + 1) % answering.size()];
        } else if (focus != nullptr) {
            for (QWidget* at = focus->nextInFocusChain(); at != nullptr && at != focus;
                 at = at->nextInFocusChain()) {
                if (answering.contains(at)) {
                    target = at;
                    break;
                }
            }
        }
    }
    QWidget* taking = FocusOf(target);
    if (taking->focusPolicy() != Qt::NoFocus) {
        taking->setFocus(Qt::ShortcutFocusReason);
    }
    taking->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    if (answering.size() == 1) {
        if (auto* button = qobject_cast<QAbstractButton*>(taking)) {
            button->click();
        }
    }
    return true;
}

bool ChildWindowKeys::eventFilter(QObject* watched, QEvent* event) {
    const bool override = event->type() == QEvent::ShortcutOverride;
    if ((!override && event->type() != QEvent::KeyPress) || !watched->isWidgetType()) {
        return QObject::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<QKeyCombination> chord = AccessChord(*key);
    QWidget* focus = QApplication::focusWidget();
    // Only the widget with the focus is asked (a key the focus widget left
    // unused travels on to its parents, and is no access key there).
    if (!chord || watched != focus) {
        return QObject::eventFilter(watched, event);
    }
    QWidget* window = ChildWindowOf(focus);
    if (window == nullptr || !Shows(window, *chord)) {
        return QObject::eventFilter(watched, event);
    }
    // The child window keeps the key from the shortcuts (the menu bar's
    // among them); its own press then does the work, or nothing when the
    // controls with the key are disabled just now.
    key->accept();
    if (!override && !key->isAutoRepeat()) {
        Press(window, focus, *chord);
    }
    return true;
}

}  // namespace kaven

#include "widgets/ButtonClickLogic.h"

namespace kaven {

void ButtonClickLogic::Show(ButtonLook look) {
    if (look == ButtonLook::Hover) {
        hoverRequested_ = true;
        if (!disableHover_) {
            look_ = look;
        }
        return;
    }
    hoverRequested_ = false;
    look_ = look;
}

ButtonReaction ButtonClickLogic::MouseDown(bool leftButton, bool inside) {
    if (leftButton) {
        leftHeld_ = true;
    }
    return MouseMove(inside);
}

ButtonReaction ButtonClickLogic::MouseMove(bool inside) {
    ButtonReaction reaction;
    if (spaceHeld_) {
        return reaction;
    }
    if (inside) {
        if (leftHeld_) {
            Show(ButtonLook::Pressed);
        } else if (!hoverRequested_) {
            reaction.hover = true;
            Show(ButtonLook::Hover);
        }
        return reaction;
    }
    if (!leftHeld_) {
        reaction.out = true;
        Show(hasFocus_ ? ButtonLook::Focused : ButtonLook::Normal);
    } else if (!hoverRequested_) {
        // Dragged off while held: it no longer looks pressed, and releasing
        // here will not click.
        reaction.hover = true;
        Show(ButtonLook::Hover);
    }
    return reaction;
}

ButtonReaction ButtonClickLogic::MouseUp(bool leftButton, bool inside) {
    ButtonReaction reaction;
    leftHeld_ = false;
    Show(ButtonLook::Normal);
    if (leftButton) {
        reaction.click = inside;
        if (!reaction.click) {
            ClickFinished();
        }
    }
    return reaction;
}

void ButtonClickLogic::DoubleClick() {
    Show(ButtonLook::Pressed);
}

void ButtonClickLogic::KeyDown(bool space) {
    spaceHeld_ = space;
    Show(space ? ButtonLook::Pressed : ButtonLook::Focused);
}

ButtonReaction ButtonClickLogic::KeyUp(bool space) {
    ButtonReaction reaction;
    if (space && spaceHeld_ && look_ == ButtonLook::Pressed) {
        spaceHeld_ = false;
        Show(ButtonLook::Normal);
        reaction.click = true;
    }
    return reaction;
}

ButtonReaction ButtonClickLogic::KeyPress(bool enter) {
    ButtonReaction reaction;
    reaction.click = enter;
    return reaction;
}

void ButtonClickLogic::FocusIn() {
    hasFocus_ = true;
    if (!leftHeld_) {
        Show(ButtonLook::Focused);
    }
}

void ButtonClickLogic::FocusOut() {
    hasFocus_ = false;
    // A Space still held when the focus went elsewhere is released there; the
    // button must not keep ignoring the mouse for it.
    spaceHeld_ = false;
    Show(ButtonLook::Normal);
}

void ButtonClickLogic::EnabledChanged(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        // A disabled button hears no release; it must not come back held.
        leftHeld_ = false;
        spaceHeld_ = false;
    }
    Show(ButtonLook::Normal);
}

void ButtonClickLogic::ClickFinished() {
    Show(ButtonLook::Focused);
}

}  // namespace kaven

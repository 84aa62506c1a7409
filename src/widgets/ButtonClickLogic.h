#pragma once

#include "widgets/ButtonLook.h"

namespace kaven {

// What the button has to announce after one input event.
struct ButtonReaction {
    bool click = false;  // the button was clicked: raise the click, then call ClickFinished()
    bool hover = false;  // the pointer came over the button
    bool out = false;    // the pointer left the button
};

// The skinned button's own click logic for mouse and keyboard, apart from any
// window: which look to show and when a click happens. A click needs a press
// and a release both inside the button, a Space pressed and released on the
// focused button, or Enter. Between a click being raised and ClickFinished()
// the button shows its normal look, so that a dialog opened by the click does
// not find it looking pressed.
class ButtonClickLogic {
public:
    // The pointer is inside a button of `width` x `height` pixels; the far
    // edges count as inside.
    static bool Inside(int x, int y, int width, int height) {
        return x >= 0 && x <= width && y >= 0 && y <= height;
    }

    ButtonReaction MouseDown(bool leftButton, bool inside);
    ButtonReaction MouseMove(bool inside);
    ButtonReaction MouseUp(bool leftButton, bool inside);
    void DoubleClick();
    void KeyDown(bool space);
    ButtonReaction KeyUp(bool space);
    ButtonReaction KeyPress(bool enter);
    void FocusIn();
    void FocusOut();
    void EnabledChanged(bool enabled);
    void ClickFinished();

    // Without a hover look the button keeps its current look where it would
    // show the hover look.
    void SetDisableHover(bool disable) { disableHover_ = disable; }
    bool DisableHover() const { return disableHover_; }

    // The look to draw now.
    ButtonLook Shown() const { return enabled_ ? look_ : ButtonLook::Disabled; }
    bool HasFocus() const { return hasFocus_; }

private:
    void Show(ButtonLook look);

    ButtonLook look_ = ButtonLook::Normal;
    bool hoverRequested_ = false;  // the hover look was asked for, shown or not
    bool hasFocus_ = false;
    bool leftHeld_ = false;
    bool spaceHeld_ = false;
    bool enabled_ = true;
    bool disableHover_ = false;
};

}  // namespace kaven

/*
 * Feeds lists of input steps to ButtonClickLogic with no widget involved. Drive turns each step
 * into calls on the logic, adds up the reactions in an Outcome and finishes a click as soon as it
 * is reported. The tests then compare the counts and the look shown at the end. State lives in the
 * logic object and carries over from one Drive call to the next, while the counts start again from
 * zero.
 */
#include "widgets/ButtonClickLogic.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kaven {

// GoogleTest finds this through argument-dependent lookup, so it has to stand in kaven itself and
// not in the unnamed namespace below. A failed comparison then prints the look's number.
void PrintTo(ButtonLook look, std::ostream* out) {
    *out << "look " << static_cast<int>(look);
}

namespace {

enum class Op {
    PressLeftIn,
    PressRightIn,
    MoveIn,
    MoveOut,
    ReleaseLeftIn,
    ReleaseLeftOut,
    ReleaseRightIn,
    DoubleClick,
    SpaceDown,
    SpaceUp,
    OtherKeyDown,
    Enter,
    FocusIn,
    FocusOut,
    Disable,
    Enable,
};

struct Outcome {
    int clicks = 0;
    int hovers = 0;
    int outs = 0;
    // Meaningful only when clicks is above zero; until then it holds this initial value.
    ButtonLook lookDuringLastClick = ButtonLook::Focused;
};

// Feeds the steps as the button widget does: a key press is a key down
// followed, for Enter, by the key-press event; a click is finished after it
// has been raised.
Outcome Drive(ButtonClickLogic& logic, const std::vector<Op>& steps) {
    Outcome outcome;
    auto take = [&](const ButtonReaction& reaction) {
        outcome.hovers += reaction.hover ? 1 : 0;
        outcome.outs += reaction.out ? 1 : 0;
        if (reaction.click) {
            ++outcome.clicks;
            // The look has to be read before ClickFinished: a mouse click is expected to show
            // Normal while it is raised and Focused once it is over.
            outcome.lookDuringLastClick = logic.Shown();
            logic.ClickFinished();
        }
    };
    for (const Op op : steps) {
        switch (op) {
            case Op::PressLeftIn:
                take(logic.MouseDown(true, true));
                break;
            case Op::PressRightIn:
                take(logic.MouseDown(false, true));
                break;
            case Op::MoveIn:
                take(logic.MouseMove(true));
                break;
            case Op::MoveOut:
                take(logic.MouseMove(false));
                break;
            case Op::ReleaseLeftIn:
                take(logic.MouseUp(true, true));
                break;
            case Op::ReleaseLeftOut:
                take(logic.MouseUp(true, false));
                break;
            case Op::ReleaseRightIn:
                take(logic.MouseUp(false, true));
                break;
            case Op::DoubleClick:
                // Gives no reaction to take: a double click only presses the button again, and the
                // release that follows brings the second click.
                logic.DoubleClick();
                break;
            case Op::SpaceDown:
                logic.KeyDown(true);
                break;
            case Op::SpaceUp:
                take(logic.KeyUp(true));
                break;
            case Op::OtherKeyDown:
                logic.KeyDown(false);
                break;
            case Op::Enter:
                // Enter counts as a key other than Space here, so this call raises nothing; the
                // click comes from KeyPress.
                logic.KeyDown(false);
                take(logic.KeyPress(true));
                break;
            case Op::FocusIn:
                logic.FocusIn();
                break;
            case Op::FocusOut:
                logic.FocusOut();
                break;
            case Op::Disable:
                logic.EnabledChanged(false);
                break;
            case Op::Enable:
                logic.EnabledChanged(true);
                break;
        }
    }
    return outcome;
}

// One table row. Rows that leave out the last value expect the normal look during a click; the
// Enter row is the one that sets it.
struct Case {
    std::string name;
    std::vector<Op> steps;
    int clicks;
    ButtonLook look;  // shown at the end
    // Mouse and Space clicks come while the normal look shows; Enter changes no look.
    ButtonLook duringClick = ButtonLook::Normal;
};

TEST(ButtonClickLogic, ClicksAndLooksForMouseAndKeyboard) {
    using L = ButtonLook;
    // The last step of a row often exposes state that should be gone. In the focus change row, a
    // Space still held would make the logic ignore MoveIn and stay Pressed, so Hover shows that
    // FocusOut cleared it. In the row that disables during a press, a surviving press would turn
    // MoveIn into Pressed, as dragging back in does.
    const std::vector<Case> cases = {
        {"press and release inside",
         {Op::FocusIn, Op::PressLeftIn, Op::ReleaseLeftIn},
         1,
         L::Focused},
        {"pressed look while held", {Op::FocusIn, Op::PressLeftIn}, 0, L::Pressed},
        {"drag out and release outside",
         {Op::FocusIn, Op::PressLeftIn, Op::MoveOut, Op::ReleaseLeftOut},
         0,
         L::Focused},
        {"dragged out looks hovered, not pressed",
         {Op::FocusIn, Op::PressLeftIn, Op::MoveOut},
         0,
         L::Hover},
        {"drag out and back in",
         {Op::FocusIn, Op::PressLeftIn, Op::MoveOut, Op::MoveIn, Op::ReleaseLeftIn},
         1,
         L::Focused},
        {"right button never clicks", {Op::PressRightIn, Op::ReleaseRightIn}, 0, L::Normal},
        {"double click clicks twice",
         {Op::FocusIn, Op::PressLeftIn, Op::ReleaseLeftIn, Op::DoubleClick, Op::ReleaseLeftIn},
         2,
         L::Focused},
        {"double click looks pressed", {Op::FocusIn, Op::DoubleClick}, 0, L::Pressed},
        {"space down looks pressed", {Op::FocusIn, Op::SpaceDown}, 0, L::Pressed},
        {"space down and up", {Op::FocusIn, Op::SpaceDown, Op::SpaceUp}, 1, L::Focused},
        {"space up alone", {Op::FocusIn, Op::SpaceUp}, 0, L::Focused},
        {"another key cancels the space",
         {Op::FocusIn, Op::SpaceDown, Op::OtherKeyDown, Op::SpaceUp},
         0,
         L::Focused},
        {"enter clicks at once", {Op::FocusIn, Op::Enter}, 1, L::Focused, L::Focused},
        {"mouse ignored while space held",
         {Op::FocusIn, Op::SpaceDown, Op::MoveOut},
         0,
         L::Pressed},
        {"space held over a focus change is forgotten",
         {Op::FocusIn, Op::SpaceDown, Op::FocusOut, Op::MoveIn},
         0,
         L::Hover},
        {"focus while held keeps the pressed look", {Op::PressLeftIn, Op::FocusIn}, 0, L::Pressed},
        {"focus lost", {Op::FocusIn, Op::FocusOut}, 0, L::Normal},
        {"disabled", {Op::FocusIn, Op::Disable}, 0, L::Disabled},
        {"a press held while disabled is forgotten",
         {Op::PressLeftIn, Op::Disable, Op::Enable, Op::MoveIn},
         0,
         L::Hover},
        {"re-enabled looks normal", {Op::FocusIn, Op::Disable, Op::Enable}, 0, L::Normal},
    };
    for (const Case& c : cases) {
        // A new object for each row, so no held button or key leaks into the next.
        ButtonClickLogic logic;
        const Outcome outcome = Drive(logic, c.steps);
        EXPECT_EQ(outcome.clicks, c.clicks) << c.name;
        EXPECT_EQ(logic.Shown(), c.look) << c.name;
        if (outcome.clicks > 0) {
            EXPECT_EQ(outcome.lookDuringLastClick, c.duringClick) << c.name;
        }
    }
}

TEST(ButtonClickLogic, HoverAndOutAreRaisedOncePerVisit) {
    ButtonClickLogic logic;
    Outcome outcome = Drive(logic, {Op::MoveIn, Op::MoveIn, Op::MoveIn});
    EXPECT_EQ(outcome.hovers, 1);
    EXPECT_EQ(logic.Shown(), ButtonLook::Hover);
    outcome = Drive(logic, {Op::MoveOut});
    EXPECT_EQ(outcome.outs, 1);
    EXPECT_EQ(logic.Shown(), ButtonLook::Normal);

    // Leaving a focused button shows the focused look.
    outcome = Drive(logic, {Op::FocusIn, Op::MoveIn, Op::MoveOut});
    // Counts this run alone: the MoveOut above ended the first visit, so the new MoveIn is
    // reported again.
    EXPECT_EQ(outcome.hovers, 1);
    EXPECT_EQ(logic.Shown(), ButtonLook::Focused);

    // Without the hover look the button keeps its look, and says hover once.
    ButtonClickLogic plain;
    plain.SetDisableHover(true);
    outcome = Drive(plain, {Op::FocusIn, Op::MoveIn, Op::MoveIn});
    EXPECT_EQ(outcome.hovers, 1);
    EXPECT_EQ(plain.Shown(), ButtonLook::Focused);
    // Carries on with the pointer inside and the focus set; dragging off cancels the click with
    // the hover look turned off too.
    outcome = Drive(plain, {Op::PressLeftIn, Op::MoveOut, Op::ReleaseLeftOut});
    EXPECT_EQ(outcome.clicks, 0);
}

// Both bounds are inclusive. For a width of 80, x = 80 is inside and 81 is the first value
// outside; for a height of 25, y = 25 is inside and 26 is not.
TEST(ButtonClickLogic, TheFarEdgesCountAsInside) {
    EXPECT_TRUE(ButtonClickLogic::Inside(0, 0, 80, 25));
    EXPECT_TRUE(ButtonClickLogic::Inside(80, 25, 80, 25));
    EXPECT_FALSE(ButtonClickLogic::Inside(-1, 10, 80, 25));
    EXPECT_FALSE(ButtonClickLogic::Inside(81, 10, 80, 25));
    EXPECT_FALSE(ButtonClickLogic::Inside(10, 26, 80, 25));
}

}  // namespace
}  // namespace kaven

#pragma once

namespace kaven {

// The five looks of a skinned button; each is drawn from the skin frame of the
// same number.
enum class ButtonLook { Normal = 1, Focused = 2, Hover = 3, Pressed = 4, Disabled = 5 };

}  // namespace kaven

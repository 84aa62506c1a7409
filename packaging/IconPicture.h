#pragma once

#include <QImage>

namespace kaven {

// The program's icon drawn at `size` × `size` pixels for the desktop: the
// main window's icon (a blue disc with a white decay curve) at any size.
QImage ProgramIconPicture(int size);

// The sizes the desktop's icon theme gets, in pixels.
inline constexpr int kIconSizes[] = {16, 32, 48, 64, 128, 256};

}  // namespace kaven

#pragma once

#include <QIcon>

#include <functional>
#include <initializer_list>

class QPainter;

namespace kaven {

// An icon the program draws itself: `draw` paints on a square of `grid` units,
// and the icon holds one pixmap for each of `sizes`, the drawing scaled to it,
// antialiased on a transparent ground.
QIcon DrawnIcon(const std::function<void(QPainter&)>& draw,
                std::initializer_list<int> sizes = {24, 32, 48}, double grid = 32.0);

}  // namespace kaven

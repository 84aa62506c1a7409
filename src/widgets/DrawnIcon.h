#pragma once

#include <QIcon>
#include <QPixmap>

#include <functional>
#include <initializer_list>

class QPainter;

namespace kaven {

// A picture the program draws itself: `draw` paints on a square of `grid`
// units, scaled to a pixmap of `size` pixels, antialiased on a transparent
// ground.
QPixmap DrawnPixmap(const std::function<void(QPainter&)>& draw, int size, double grid = 32.0);

// An icon of such a drawing, with one pixmap for each of `sizes`.
QIcon DrawnIcon(const std::function<void(QPainter&)>& draw,
                std::initializer_list<int> sizes = {24, 32, 48}, double grid = 32.0);

}  // namespace kaven

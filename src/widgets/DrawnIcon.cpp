/*
 * Runs the drawing callback afresh for each requested size, so an icon's pixmaps are painted at
 * their own resolution rather than scaled from one another.
 */
#include "widgets/DrawnIcon.h"

#include <QPainter>

namespace kaven {

QPixmap DrawnPixmap(const std::function<void(QPainter&)>& draw, int size, double grid) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // With size 48 and grid 32, one unit becomes 1.5 pixels.
    painter.scale(size / grid, size / grid);
    draw(painter);
    painter.end();
    return pixmap;
}

QIcon DrawnIcon(const std::function<void(QPainter&)>& draw, std::initializer_list<int> sizes,
                double grid) {
    QIcon icon;
    for (const int size : sizes) {
        icon.addPixmap(DrawnPixmap(draw, size, grid));
    }
    return icon;
}

}  // namespace kaven

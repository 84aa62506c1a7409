#include "widgets/DrawnIcon.h"

#include <QPainter>
#include <QPixmap>

namespace kaven {

QIcon DrawnIcon(const std::function<void(QPainter&)>& draw, std::initializer_list<int> sizes,
                double grid) {
    QIcon icon;
    for (const int size : sizes) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / grid, size / grid);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace kaven

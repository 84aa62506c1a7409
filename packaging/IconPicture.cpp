/*
 * Paints the icon in fixed 32-unit coordinates that the painter scales to the requested pixel
 * size, so pen widths grow with the picture.
 */
#include "IconPicture.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kaven {

QImage ProgramIconPicture(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Drawn on a 32-unit square like the window icon, so both stay alike.
    p.scale(size / 32.0, size / 32.0);
    p.setPen(QPen(QColor(20, 60, 120), 1.5));
    p.setBrush(QColor(70, 130, 200));
    p.drawEllipse(QRectF(2, 2, 28, 28));
    QPainterPath decay;
    decay.moveTo(7, 9);
    for (double x = 7; x <= 25; x += 0.25) {
        // y starts at 24 - 15 = 9 for x = 7 and has sunk to about 23.6 at x = 25, still inside the
        // disc.
        decay.lineTo(x, 24 - 15 * std::exp(-(x - 7) / 5.0));
    }
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(decay);
    p.end();
    return image;
}

}  // namespace kaven

/*
 * Paints the two plug pictures and the program icon with QPainter calls handed to DrawnPixmap and
 * DrawnIcon.
 */
#include "app/ui/LinkPictures.h"

#include "widgets/DrawnIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kaven {

namespace {

QPixmap Plug(int size, const QColor& colour, bool joined) {
    return DrawnPixmap(
        [&](QPainter& p) {
            p.setPen(QPen(colour.darker(160), 1.0));
            p.setBrush(colour);
            // The gap is split between the halves while their outer edges stay at 1 and 14.5, so
            // the cable ends meet them in both states. Closed, the pins end at 8, where the socket
            // begins; open, they end at 6.75 and the socket begins at 9.25.
            const double gap = joined ? 0.0 : 2.5;
            // left half: a body with two pins; right half: the socket
            p.drawRoundedRect(QRectF(1.0, 5.0, 5.0 - gap / 2, 6.0), 1.0, 1.0);
            p.drawRect(QRectF(6.0 - gap / 2, 6.0, 2.0, 1.2));
            p.drawRect(QRectF(6.0 - gap / 2, 8.8, 2.0, 1.2));
            p.drawRoundedRect(QRectF(8.0 + gap / 2, 4.5, 6.5 - gap / 2, 7.0), 1.0, 1.0);
            p.setPen(QPen(colour.darker(160), 1.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(0.2, 8.0), QPointF(1.0, 8.0));
            p.drawLine(QPointF(14.5, 8.0), QPointF(15.8, 8.0));
        },
        size, 16.0);
}

}  // namespace

QPixmap ConnectedPicture(int size) { return Plug(size, QColor(40, 170, 60), true); }

QPixmap NotConnectedPicture(int size) { return Plug(size, QColor(210, 50, 40), false); }

QIcon ProgramIcon() {
    return DrawnIcon(
        [](QPainter& p) {
            p.setPen(QPen(QColor(20, 60, 120), 1.5));
            p.setBrush(QColor(70, 130, 200));
            p.drawEllipse(QRectF(2, 2, 28, 28));
            QPainterPath decay;
            decay.moveTo(7, 9);
            for (int x = 7; x <= 25; ++x) {
                // y grows downward, so the trace falls from 9 at x = 7 to about 23.6 at x = 25.
                decay.lineTo(x, 24 - 15 * std::exp(-(x - 7) / 5.0));
            }
            p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
            // The circle's blue brush is still set and would otherwise fill the area enclosed by
            // the trace.
            p.setBrush(Qt::NoBrush);
            p.drawPath(decay);
        },
        {16, 32, 64});
}

}  // namespace kaven

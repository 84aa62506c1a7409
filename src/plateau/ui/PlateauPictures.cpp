/*
 * Supplies toolbar icons by key. PlateauPicture takes six keys from the application's current
 * style and passes any other to DrawnIcon, for which Draw paints three more pictures out of plain
 * shapes. A key unknown to both paints nothing and raises no error, so a new command needs a
 * branch in one of the two functions.
 */
#include "plateau/ui/PlateauPictures.h"

#include "widgets/DrawnIcon.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

const QColor kOutline(45, 55, 75);

// Drawn on a 32 x 32 grid.
void Draw(QPainter& p, const QString& key) {
    p.setPen(QPen(kOutline, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (key == u"tisk") {  // a printer with a sheet coming out
        p.setBrush(Qt::white);
        p.drawRect(QRectF(10, 3, 12, 10));
        // The body covers the last unit of the upper sheet (y 12 to 13) and is itself covered by
        // the lower sheet from y 19, so the drawing order matters.
        p.setBrush(QColor(165, 175, 190));
        p.drawRoundedRect(QRectF(3, 12, 26, 11), 2.5, 2.5);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 10));
        p.setBrush(QColor(60, 180, 80));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(25, 16), 1.4, 1.4);
    } else if (key == u"ana") {  // a plateau with its line and working point
        p.drawLine(QPointF(4, 28), QPointF(29, 28));
        p.drawLine(QPointF(4, 28), QPointF(4, 3));
        QPainterPath curve;
        curve.moveTo(5, 27);
        curve.cubicTo(9, 27, 10, 12, 14, 12);
        curve.lineTo(24, 11);
        curve.cubicTo(26, 11, 27, 7, 28, 4);
        p.setPen(QPen(QColor(0, 70, 170), 2.0, Qt::SolidLine, Qt::RoundCap));
        // Drawn before this branch sets a brush, because drawPath fills even an open path with the
        // current one.
        p.drawPath(curve);
        p.setPen(QPen(QColor(200, 30, 30), 1.2, Qt::DashLine));
        p.drawLine(QPointF(11, 12.4), QPointF(27, 10.8));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 150, 60));
        // Centred on the curve: its flat part falls from 12 at x 14 to 11 at x 24, which gives
        // 11.7 at x 17.
        p.drawEllipse(QPointF(17, 11.7), 2.4, 2.4);
    } else if (key == u"nap") {  // high voltage: a flash into the instrument
        p.setBrush(QColor(175, 185, 200));
        p.drawRoundedRect(QRectF(4, 18, 24, 11), 2, 2);
        p.setBrush(QColor(250, 200, 30));
        QPainterPath flash;
        flash.moveTo(18, 2);
        flash.lineTo(10, 13);
        flash.lineTo(15, 13);
        flash.lineTo(12, 23);
        flash.lineTo(22, 10);
        flash.lineTo(17, 10);
        flash.closeSubpath();
        p.drawPath(flash);
    }
}

}  // namespace

QIcon PlateauPicture(const QString& key) {
    QStyle* style = QApplication::style();
    if (key == u"start") {
        return style->standardIcon(QStyle::SP_MediaPlay);
    }
    if (key == u"stop") {
        return style->standardIcon(QStyle::SP_MediaStop);
    }
    if (key == u"novy") {
        return style->standardIcon(QStyle::SP_FileIcon);
    }
    if (key == u"uloz") {
        return style->standardIcon(QStyle::SP_DialogSaveButton);
    }
    if (key == u"nacti") {
        return style->standardIcon(QStyle::SP_DialogOpenButton);
    }
    if (key == u"mini") {
        return style->standardIcon(QStyle::SP_DialogCloseButton);
    }
    // The callback refers to key without copying it, so it can run only while the caller's string
    // lives.
    return DrawnIcon([&key](QPainter& p) { Draw(p, key); });
}

}  // namespace kaven

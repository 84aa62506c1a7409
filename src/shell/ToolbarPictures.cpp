/*
 * Draws the toolbar's icons with painter calls, so no image files are needed. ToolbarPicture wraps
 * Draw in a callback for DrawnIcon, and Draw picks the shape by comparing the key with fixed
 * strings. The shapes share one coordinate grid, with points lying between 3 and 30 on both axes,
 * and one ink colour for outlines.
 */
#include "shell/ToolbarPictures.h"

#include "widgets/DrawnIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

const QColor kInk(40, 50, 70);
const QColor kPaper(250, 250, 245);

// A sheet with its upper right corner cut off; the two lines at the end draw the fold. The outline
// uses whatever pen the caller has set.
void Page(QPainter& p) {
    QPainterPath page;
    page.moveTo(7, 3);
    page.lineTo(20, 3);
    page.lineTo(25, 8);
    page.lineTo(25, 29);
    page.lineTo(7, 29);
    page.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(page);
    p.drawLine(QPointF(20, 3), QPointF(20, 8));
    p.drawLine(QPointF(20, 8), QPointF(25, 8));
}

// Sets the common pen first, so a branch changes it only where it needs another. A key that
// matches no branch draws nothing and raises no error, so a new button needs a branch here as well
// as its entry in kButtons.
void Draw(QPainter& p, const QString& key) {
    p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (key == u"port") {  // a nine-pin connector
        p.setBrush(QColor(170, 180, 195));
        QPainterPath shell;
        shell.moveTo(4, 10);
        shell.lineTo(28, 10);
        shell.lineTo(25, 22);
        shell.lineTo(7, 22);
        shell.closeSubpath();
        p.drawPath(shell);
        p.setBrush(kInk);
        // Five pins stand at x = 8.5 to 23.3; the four below run from 10.3 to 21.4, about half a
        // step to the right, so they fall between the upper ones.
        for (int i = 0; i < 5; ++i) {
            p.drawEllipse(QPointF(8.5 + i * 3.7, 14), 1.0, 1.0);
        }
        for (int i = 0; i < 4; ++i) {
            p.drawEllipse(QPointF(10.3 + i * 3.7, 18), 1.0, 1.0);
        }
    } else if (key == u"plato") {  // counts against voltage with a plateau
        p.drawLine(QPointF(4, 28), QPointF(29, 28));
        p.drawLine(QPointF(4, 28), QPointF(4, 4));
        QPainterPath curve;
        curve.moveTo(5, 26);
        curve.cubicTo(10, 26, 11, 11, 15, 11);
        curve.lineTo(24, 10);
        curve.cubicTo(26, 10, 27, 6, 28, 4);
        p.setPen(QPen(QColor(30, 110, 200), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(curve);
        p.setBrush(QColor(220, 40, 40));
        // The dot has no outline, so the blue curve pen must be dropped before it is drawn.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(18, 10.6), 2.2, 2.2);
    } else if (key == u"uci") {  // a gear
        p.setBrush(QColor(150, 160, 175));
        QPainterPath gear;
        // Sixteen points, 22.5 degrees apart, alternate between radius 13 and 10, which gives
        // eight teeth around the centre (16, 16).
        for (int i = 0; i < 16; ++i) {
            const double a = i * M_PI / 8;
            const double r = i % 2 == 0 ? 13.0 : 10.0;
            const QPointF at(16 + r * std::cos(a), 16 + r * std::sin(a));
            i == 0 ? gear.moveTo(at) : gear.lineTo(at);
        }
        gear.closeSubpath();
        p.drawPath(gear);
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(16, 16), 4, 4);
    } else if (key == u"sta") {  // start
        p.setBrush(QColor(40, 170, 70));
        QPainterPath play;
        play.moveTo(9, 5);
        play.lineTo(27, 16);
        play.lineTo(9, 27);
        play.closeSubpath();
        p.drawPath(play);
    } else if (key == u"sto") {  // stop
        p.setBrush(QColor(210, 45, 40));
        p.drawRoundedRect(QRectF(7, 7, 18, 18), 2, 2);
    } else if (key == u"ana") {  // evaluation: a bar chart with a sigma
        p.setBrush(QColor(230, 170, 40));
        // The bars share the base line y = 28: 18 + 10, 11 + 17 and 6 + 22.
        p.drawRect(QRectF(5, 18, 5, 10));
        p.drawRect(QRectF(13, 11, 5, 17));
        p.drawRect(QRectF(21, 6, 5, 22));
    } else if (key == u"nov") {
        Page(p);
    } else if (key == u"load") {  // an open folder
        p.setBrush(QColor(235, 200, 90));
        QPainterPath folder;
        folder.moveTo(3, 9);
        folder.lineTo(11, 9);
        folder.lineTo(13, 11);
        folder.lineTo(25, 11);
        folder.lineTo(25, 26);
        folder.lineTo(3, 26);
        folder.closeSubpath();
        p.drawPath(folder);
        // The lighter flap is drawn after the folder's back, so it covers the lower part.
        p.setBrush(QColor(250, 220, 120));
        QPainterPath flap;
        flap.moveTo(7, 15);
        flap.lineTo(30, 15);
        flap.lineTo(25, 26);
        flap.lineTo(3, 26);
        flap.closeSubpath();
        p.drawPath(flap);
    } else if (key == u"save") {  // a diskette
        p.setBrush(QColor(60, 100, 170));
        p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 5, 14, 8));
        p.drawRect(QRectF(9, 17, 14, 10));
    } else if (key == u"tisk") {  // a printer
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(150, 160, 175));
        p.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 19, 14, 9));
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
    }
}

}  // namespace

QIcon ToolbarPicture(const QString& key) {
    return DrawnIcon([&key](QPainter& p) { Draw(p, key); });
}

}  // namespace kaven

#include "plateau/ui/PrintChart.h"

#include "widgets/Chart.h"

#include <QChart>
#include <QClipboard>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

namespace kaven {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kMarginTwips = 1000.0;
constexpr double kScreenDpi = 96.0;  // the chart's own layout, scaled onto the page

}  // namespace

bool PrintChart(Chart& chart, QPrinter& printer) {
    QGuiApplication::clipboard()->clear();
    chart.CopyToClipboard();

    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    const double dpi = printer.resolution();
    const QSizeF page = printer.pageLayout().paintRectPixels(printer.resolution()).size();
    const double margin = kMarginTwips * dpi / kTwipsPerInch;
    const QRectF target(0.0, 0.0, page.width() - margin, page.height() - margin);

    // The chart is laid out at the size it has on a screen of the page's
    // proportions, then drawn scaled: text and lines keep their proportions.
    chart.Segments(0);  // brings the drawn series up to date
    QChart* plot = chart.Plot();
    const QSizeF shown = plot->size();
    const QSizeF laidOut = target.size() * (kScreenDpi / dpi);
    plot->resize(laidOut);
    plot->layout()->invalidate();
    plot->layout()->activate();
    painter.setRenderHint(QPainter::Antialiasing);
    plot->scene()->render(&painter, target, QRectF(plot->pos(), laidOut));
    plot->resize(shown);
    return painter.end();
}

}  // namespace kaven

/*
 * Draws the limits overview on a paged device: title and parameters, then the table, then one plot
 * for each row that has limits. WriteLimitsPdf runs PrintLimits on a PDF writer in memory and
 * hands the finished bytes to the file writer. Positions are in device pixels and derive from the
 * page size and the height of the current font, so the line height is measured again after each
 * font size change. Table cells come from SampleLimitsHeaders and SampleLimitsTexts.
 */
#include "evaluation/ui/LimitsPdf.h"

#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "evaluation/ui/LimitsPlot.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr QStringView kTitle = u"Charakteristické limity (ISO 11929)";
// Shares of the page width for the table's columns.
constexpr double kColumnShares[] = {0.035, 0.035, 0.09,  0.065, 0.065, 0.065, 0.065,
                                    0.065, 0.065, 0.065, 0.065, 0.11,  0.21};

QString RowTitle(const SampleLimits& entry) {
    QString title = u"Trasa "_s + FormatNumber(entry.track, u"0") + u", řádek "_s +
                    FormatNumber(entry.row, u"0");
    // A blank sample number is left out: "Trasa 1, řádek 3" instead of a title ending in an empty
    // "vzorek".
    if (!entry.sampleNo.trimmed().isEmpty()) {
        title += u", vzorek "_s + entry.sampleNo.trimmed();
    }
    return title;
}

}  // namespace

bool PrintLimits(QPagedPaintDevice& device, const QList<SampleLimits>& entries,
                 const QString& caption, const QString& parameters, double guideline) {
    QPageLayout layout = device.pageLayout();
    layout.setOrientation(QPageLayout::Landscape);
    layout.setMargins(QMarginsF(12, 12, 12, 12));
    layout.setUnits(QPageLayout::Millimeter);
    // The layout is a copy, so it must be set back, and before painting begins, for the first page
    // to be landscape too.
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // The painter starts at the top-left corner of the printable area.
    const QRectF page(QPointF(0, 0),
                      QSizeF(device.pageLayout().paintRectPixels(device.logicalDpiX()).size()));

    QFont font(u"DejaVu Sans"_s);
    font.setPointSizeF(12);
    painter.setFont(font);
    // The device is passed so that the height is in its own pixels: at 600 dpi an 8 point font is
    // about 67 pixels in size, far more than on a screen.
    double line = QFontMetricsF(painter.font(), &device).height();
    // Text is placed by its baseline, so the first line starts one line height down, or it would
    // be cut off at the top.
    double top = page.top() + line;
    painter.drawText(QPointF(page.left(), top), kTitle.toString());
    font.setPointSizeF(8);
    painter.setFont(font);
    line = QFontMetricsF(painter.font(), &device).height();
    top += 1.5 * line;
    painter.drawText(QPointF(page.left(), top), u"Soubor výsledků: "_s + caption);
    top += 1.2 * line;
    painter.drawText(QPointF(page.left(), top), parameters);
    top += 1.2 * line;

    // The table, its header on two lines.
    font.setPointSizeF(6.5);
    painter.setFont(font);
    line = QFontMetricsF(painter.font(), &device).height();
    const QStringList headers = SampleLimitsHeaders();
    QList<double> lefts;
    double x = page.left();
    // The thirteen shares add up to 1, so the table fills the page width; their number must match
    // the headers.
    for (const double share : kColumnShares) {
        lefts.append(x);
        x += share * page.width();
    }
    // The right edge of the last column, needed because a cell's width is the distance to the next
    // entry.
    lefts.append(x);
    const double rowHeight = 1.4 * line;
    const auto drawRow = [&](const QStringList& texts, double rowTop, double height, bool bold,
                             bool aboveGuideline = false) {
        QFont rowFont = font;
        rowFont.setBold(bold);
        painter.setFont(rowFont);
        // Texts beyond the last column are dropped rather than read past the end of lefts.
        for (qsizetype c = 0; c < texts.size() && c + 1 < lefts.size(); ++c) {
            const QRectF cell(lefts[c], rowTop, lefts[c + 1] - lefts[c], height);
            if (aboveGuideline && c + 1 == texts.size()) {
                // Filled before the frame and the text are drawn, or it would cover them. Only the
                // last cell, the guideline note, is tinted.
                painter.fillRect(cell, QColor(255, 220, 220));
            }
            painter.setPen(QColor(8, 0, 0));
            painter.drawRect(cell);
            painter.drawText(cell.adjusted(line / 4, 0, -line / 4, 0),
                             Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap, texts[c]);
        }
        painter.setFont(font);
    };
    const double headerHeight = 3.6 * line;
    drawRow(headers, top, headerHeight, true);
    top += headerHeight;
    for (const SampleLimits& entry : entries) {
        if (top + rowHeight > page.bottom()) {
            if (!device.newPage()) {
                return false;
            }
            // The table continues at the top of the new page, with the headers repeated so that
            // each page can be read alone.
            top = page.top();
            drawRow(headers, top, headerHeight, true);
            top += headerHeight;
        }
        const QStringList texts = SampleLimitsTexts(entry);
        // A row without limits is taller, as its error text wraps over more than one line.
        const double height = entry.result.limits ? rowHeight : 2.4 * line;
        drawRow(texts, top, height, false, entry.aboveGuideline);
        top += height;
    }

    // The pictures, two columns by three rows to a page.
    QList<const SampleLimits*> drawable;
    for (const SampleLimits& entry : entries) {
        if (entry.result.limits) {
            // Points into entries, which the caller keeps unchanged for the whole call, so nothing
            // is copied.
            drawable.append(&entry);
        }
    }
    font.setPointSizeF(8);
    painter.setFont(font);
    line = QFontMetricsF(painter.font(), &device).height();
    const double cellWidth = page.width() / 2;
    const double cellHeight = page.height() / 3;
    for (qsizetype i = 0; i < drawable.size(); ++i) {
        // True at i = 0 as well, so the plots start on a page of their own after the table.
        // Without a drawable row no page is added.
        if (i % 6 == 0 && !device.newPage()) {
            return false;
        }
        const double cellLeft = page.left() + static_cast<double>(i % 2) * cellWidth;
        // For i = 9 the place on the page is 3: column 3 % 2 = 1, and row 3 / 2 = 1 by integer
        // division.
        const double cellTop = page.top() + static_cast<double>((i % 6) / 2) * cellHeight;
        painter.setPen(Qt::black);
        painter.drawText(QPointF(cellLeft, cellTop + line), RowTitle(*drawable[i]));
        // Starts two lines down to leave room for the title, and ends two lines short of the next
        // column.
        PaintLimitsPlot(painter,
                        QRectF(cellLeft, cellTop + 2 * line, cellWidth - 2 * line, 10 * line),
                        *drawable[i]->result.limits, guideline);
    }
    return painter.end();
}

std::optional<QString> WriteLimitsPdf(const QString& path, const QList<SampleLimits>& entries,
                                      const QString& caption, const QString& parameters,
                                      double guideline) {
    QByteArray document;
    {
        // The inner block destroys the writer and then the buffer before the bytes are used, so
        // document is complete by then. The buffer is declared first because the writer needs it
        // until its own end.
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        // Set before PrintLimits, which takes its pixel measures from the resolution.
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setCreator(u"KAVEN"_s);
        writer.setTitle(kTitle.toString());
        // A failed drawing returns before the path is touched, so an existing file there stays as
        // it was.
        if (!PrintLimits(writer, entries, caption, parameters, guideline)) {
            return u"dokument PDF nelze vykreslit"_s;
        }
    }
    return WriteFileAtomically(path, document);
}

}  // namespace kaven

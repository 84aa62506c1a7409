/*
 * Lays the limits overview out on landscape pages: a heading, a bordered table, then a picture for
 * each row that has limits. PrintLimits draws on the paged device it is given, and WriteLimitsPdf
 * runs it on a PDF held in memory that goes to disk only after the drawing succeeded. The table is
 * measured before it is drawn, because column widths depend on all rows and row heights on the
 * widths. A running top position leads from the heading through the table to the pictures.
 */
#include "evaluation/ui/LimitsPdf.h"

#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "evaluation/ui/LimitsPlot.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr QStringView kTitle = u"Charakteristické limity (ISO 11929)";
// Columns whose text wraps: the sample, the decision and the guideline note.
constexpr int kWrapping[] = {2, 11, 12};
// The values' columns, which a row without limits spans with its reason.
constexpr int kFirstValue = 3;
// These indices, like the 11 and 12 used further down, follow the column order of
// SampleLimitsHeaders and must move with it.
constexpr int kLastValue = 10;

QString RowTitle(const SampleLimits& entry) {
    QString title = u"Trasa "_s + FormatNumber(entry.track, u"0") + u", řádek "_s +
                    FormatNumber(entry.row, u"0");
    // A blank sample number is left out, so the title does not end in a bare label.
    if (!entry.sampleNo.trimmed().isEmpty()) {
        title += u", vzorek "_s + entry.sampleNo.trimmed();
    }
    return title;
}

bool Wraps(int column) {
    return std::find(std::begin(kWrapping), std::end(kWrapping), column) != std::end(kWrapping);
}

// The widest word of a text, for a column that may wrap it.
double WidestWord(const QFontMetricsF& metrics, const QString& text) {
    double widest = 0;
    for (const QString& word : text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts)) {
        widest = std::max(widest, metrics.horizontalAdvance(word));
    }
    return widest;
}

// Column widths for the texts: numbers on one line, the wrapping columns at
// least their widest word; what the page has left goes to the wrapping
// columns, and a table too wide for the page is narrowed evenly.
QList<double> ColumnWidths(const QFontMetricsF& plain, const QFontMetricsF& bold,
                           const QStringList& headers, const QList<QStringList>& rows,
                           double padding, double pageWidth) {
    QList<double> widths;
    for (int c = 0; c < headers.size(); ++c) {
        double width = 0;
        // Header lines may wrap as well, so only their widest word counts: "u(y) [Bq/l]" needs the
        // wider of its two parts.
        for (const QString& line : headers[c].split(u'\n')) {
            width = std::max(width, WidestWord(bold, line));
        }
        for (const QStringList& texts : rows) {
            const QString& text = texts.value(c);
            // The reason of a row without limits stands in column 11, which wraps, so a long
            // reason adds only its widest word here and does not stretch the table.
            width = std::max(width, Wraps(c) ? WidestWord(plain, text) : plain.horizontalAdvance(text));
        }
        // The padding on both sides is included here; heightOf and drawRow take it off again to
        // get the room for the text.
        widths.append(width + 2 * padding);
    }
    double total = 0;
    for (const double width : widths) {
        total += width;
    }
    // Either way the widths add up to the page width. On a page of 900, a total of 750 gives each
    // of the three wrapping columns 50 more, while a total of 1000 shrinks a column of 100 to 90.
    if (total < pageWidth) {
        const double share = (pageWidth - total) / static_cast<double>(std::size(kWrapping));
        for (const int c : kWrapping) {
            widths[c] += share;
        }
    } else {
        for (double& width : widths) {
            width *= pageWidth / total;
        }
    }
    return widths;
}

}  // namespace

// Returns false when painting cannot start, a new page cannot be added or the painter cannot
// finish. An empty list still gives the heading and the table's header row.
bool PrintLimits(QPagedPaintDevice& device, const QList<SampleLimits>& entries,
                 const QString& caption, const QString& parameters, double guideline) {
    QPageLayout layout = device.pageLayout();
    layout.setOrientation(QPageLayout::Landscape);
    layout.setMargins(QMarginsF(12, 12, 12, 12));
    layout.setUnits(QPageLayout::Millimeter);
    // The layout has to be set before the painter begins, or the first page would not take it.
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // The painter starts at the top-left corner of the printable area.
    const QRectF page(QPointF(0, 0),
                      QSizeF(device.pageLayout().paintRectPixels(device.logicalDpiX()).size()));

    QFont font(u"DejaVu Sans"_s);
    font.setPointSizeF(13);
    painter.setFont(font);
    // Measured against the device, so the height is in its own pixels. Later distances are
    // multiples of it, which keeps the proportions the same at any resolution.
    double line = QFontMetricsF(painter.font(), &device).height();
    // Text drawn at a point sits on its baseline, so the first line starts one line height down to
    // stay on the page.
    double top = page.top() + line;
    painter.drawText(QPointF(page.left(), top), kTitle.toString());
    // Everything else at 9 points, readable on paper.
    font.setPointSizeF(9);
    painter.setFont(font);
    line = QFontMetricsF(painter.font(), &device).height();
    top += 1.5 * line;
    painter.drawText(QPointF(page.left(), top), u"Soubor výsledků: "_s + caption);
    top += 1.2 * line;
    painter.drawText(QPointF(page.left(), top), parameters);
    top += 1.2 * line;

    // The table.
    QFont boldFont = font;
    boldFont.setBold(true);
    const QFontMetricsF plain(font, &device);
    const QFontMetricsF bold(boldFont, &device);
    const double padding = line / 4;
    const QStringList headers = SampleLimitsHeaders();
    QList<QStringList> rows;
    for (const SampleLimits& entry : entries) {
        rows.append(SampleLimitsTexts(entry));
    }
    const QList<double> widths = ColumnWidths(plain, bold, headers, rows, padding, page.width());
    // One more entry than there are columns: the last is the table's right edge, so lefts[last +
    // 1] is valid for the last column too.
    QList<double> lefts = {page.left()};
    for (const double width : widths) {
        lefts.append(lefts.back() + width);
    }
    // The cells of a row: the columns they take and their texts; a row
    // without limits says why across the values' columns.
    struct Cell {
        int first;
        int last;
        QString text;
    };
    const auto cellsOf = [](const QStringList& texts, bool spanned) {
        QList<Cell> cells;
        for (int c = 0; c < texts.size(); ++c) {
            // The reason takes the place of columns 3 to 10, and setting c to 10 lets the loop go
            // on with 11. That column is then left empty, as its text has already been used, so a
            // spanned row has six cells instead of thirteen.
            if (spanned && c == kFirstValue) {
                cells.append({kFirstValue, kLastValue, texts[11]});
                c = kLastValue;
            } else if (spanned && c == 11) {
                cells.append({c, c, QString()});
            } else {
                cells.append({c, c, texts[c]});
            }
        }
        return cells;
    };
    const auto heightOf = [&](const QList<Cell>& cells, const QFontMetricsF& metrics) {
        double height = line;
        for (const Cell& cell : cells) {
            // The width must match the text box in drawRow, or wrapped text would not fit the
            // height found here. The huge height leaves the text free to grow downwards.
            const QRectF room(0, 0, lefts[cell.last + 1] - lefts[cell.first] - 2 * padding, 1e6);
            height = std::max(height,
                              metrics.boundingRect(room, Qt::TextWordWrap, cell.text).height());
        }
        return height + 2 * padding;
    };
    const auto drawRow = [&](const QList<Cell>& cells, double rowTop, double height, bool isHeader,
                             bool aboveGuideline) {
        painter.setFont(isHeader ? boldFont : font);
        for (const Cell& cell : cells) {
            const QRectF box(lefts[cell.first], rowTop, lefts[cell.last + 1] - lefts[cell.first],
                             height);
            // Filled before the border is drawn, so that the colour does not cover the lines.
            if (aboveGuideline && cell.first == 12) {
                painter.fillRect(box, QColor(255, 220, 220));
            }
            painter.setPen(QColor(8, 0, 0));
            painter.drawRect(box);
            // The spanning reason also starts at column 3; comparing first with last keeps it
            // aligned left like other text.
            const bool number = !isHeader && cell.first == cell.last &&
                                (cell.first < 2 || (cell.first >= kFirstValue && cell.first <= kLastValue));
            painter.drawText(box.adjusted(padding, padding, -padding, -padding),
                             Qt::AlignVCenter | Qt::TextWordWrap |
                                 (number ? Qt::AlignRight : (isHeader ? Qt::AlignHCenter : Qt::AlignLeft)),
                             cell.text);
        }
        painter.setFont(font);
    };
    const QList<Cell> headerCells = cellsOf(headers, false);
    const double headerHeight = heightOf(headerCells, bold);
    drawRow(headerCells, top, headerHeight, true, false);
    top += headerHeight;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QList<Cell> cells = cellsOf(rows[i], !entries[i].result.limits);
        const double height = heightOf(cells, plain);
        // A row is not split: if it would cross the bottom edge, it moves whole to a new page
        // below a repeated header.
        if (top + height > page.bottom()) {
            if (!device.newPage()) {
                return false;
            }
            top = page.top();
            drawRow(headerCells, top, headerHeight, true, false);
            top += headerHeight;
        }
        drawRow(cells, top, height, false, entries[i].aboveGuideline);
        top += height;
    }

    // The pictures, two to a row, below the table on its page where they
    // fit and then three rows to a page.
    QList<const SampleLimits*> drawable;
    // The pointers refer to the caller's list, which stays unchanged while this function runs.
    for (const SampleLimits& entry : entries) {
        if (entry.result.limits) {
            drawable.append(&entry);
        }
    }
    const double cellWidth = page.width() / 2;
    // Of the 14 lines, the title's baseline is at 1, the plot runs from 2 to 13, and the last line
    // separates it from the next row.
    const double cellHeight = 14 * line;
    top += line;
    for (qsizetype i = 0; i < drawable.size(); ++i) {
        // Pictures 0 and 1 share a row, and picture 2 moves down by one cell. Testing for the page
        // end only at even indices keeps a pair on the same page.
        if (i % 2 == 0 && i > 0) {
            top += cellHeight;
        }
        if (i % 2 == 0 && top + cellHeight > page.bottom()) {
            if (!device.newPage()) {
                return false;
            }
            top = page.top();
        }
        const double cellLeft = page.left() + static_cast<double>(i % 2) * cellWidth;
        painter.setPen(Qt::black);
        painter.drawText(QPointF(cellLeft, top + line), RowTitle(*drawable[i]));
        PaintLimitsPlot(painter, QRectF(cellLeft, top + 2 * line, cellWidth - 2 * line, 11 * line),
                        *drawable[i]->result.limits, guideline);
    }
    return painter.end();
}

std::optional<QString> WriteLimitsPdf(const QString& path, const QList<SampleLimits>& entries,
                                      const QString& caption, const QString& parameters,
                                      double guideline) {
    QByteArray document;
    {
        // The inner block destroys the writer before the buffer it writes to, and both before the
        // bytes are used. A failed drawing returns from here, so an existing file at the path
        // stays as it was.
        QBuffer buffer(&document);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setCreator(u"KAVEN"_s);
        writer.setTitle(kTitle.toString());
        if (!PrintLimits(writer, entries, caption, parameters, guideline)) {
            return u"dokument PDF nelze vykreslit"_s;
        }
    }
    return WriteFileAtomically(path, document);
}

}  // namespace kaven

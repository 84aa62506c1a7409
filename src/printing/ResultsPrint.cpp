/*
 * Draws the run tables onto a paged device and wraps the same drawing as a PDF in memory or on
 * disk. WriteResultsPdf calls RenderResultsPdf, which calls PrintResults on a PDF writer, so a
 * printer and a PDF get identical pages. PrintResults fixes the page layout first and only then
 * starts the painter, because the scale and the page width are taken from the finished layout.
 */
#include "printing/ResultsPrint.h"

#include "app/RunTable.h"
#include "base/FileIo.h"
#include "printing/PrintedTable.h"
#include "printing/TiskGrid.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kLeastMarginMm = 6.35;
constexpr int kPdfResolution = 1200;

QString TrackTitle(int track) {
    return track == 1 ? u"Trasa č.1"_s : u"Trasa č.2"_s;
}

// The track's title at the top right and its table.
void PrintTrack(QPainter& painter, double pageWidthTwips, const RunTable& table) {
    SetFontPoints(painter, printed::kPageFontPoints);
    DrawTextAt(painter,
               QPointF(pageWidthTwips - printed::kTrackTitleFromRight, printed::kTrackTitleTop),
               TrackTitle(table.Track()));
    PrintGrid(table, painter);
}

}  // namespace

void PrepareResultsPage(QPagedPaintDevice& device) {
    QPageLayout layout = device.pageLayout();
    layout.setOrientation(QPageLayout::Landscape);
    // The units are switched before the minimum margins are read, so that both sides of each
    // std::max are millimetres. A device whose minimum is 4 mm gets 6.35, one that needs 8 mm
    // keeps 8. QPageLayout refuses margins below the device's minimum.
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF least = layout.minimumMargins();
    layout.setMargins(QMarginsF(
        std::max(least.left(), kLeastMarginMm), std::max(least.top(), kLeastMarginMm),
        std::max(least.right(), kLeastMarginMm), std::max(least.bottom(), kLeastMarginMm)));
    device.setPageLayout(layout);
}

bool PrintResults(QPagedPaintDevice& device, const PerTrack<RunTable>& tables,
                  const QString& caption, PrintedTracks tracks) {
    PrepareResultsPage(device);
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    // From here on the page speaks twips, as the layout does.
    painter.scale(device.logicalDpiX() / kTwipsPerInch, device.logicalDpiY() / kTwipsPerInch);
    // The printable width in twips: A4 landscape with the least margins leaves 297 - 12.7 = 284.3
    // mm, about 16118 twips. Titles are placed from this right edge.
    const double pageWidth = device.width() * kTwipsPerInch / device.logicalDpiX();
    QFont font(u"Arial"_s);
    font.setStyleHint(QFont::SansSerif);
    painter.setFont(font);
    painter.setPen(Qt::black);

    SetFontPoints(painter, printed::kPageFontPoints);
    DrawTextAt(painter, QPointF(printed::kCaptionAt), caption);
    // Track1 and Both start with track 1; only Track2 puts the second table on the first page.
    PrintTrack(painter, pageWidth, tables[tracks == PrintedTracks::Track2 ? 2 : 1]);
    bool pagesStarted = true;
    if (tracks == PrintedTracks::Both) {
        pagesStarted = device.newPage();
        if (pagesStarted) {
            PrintTrack(painter, pageWidth, tables[2]);
        }
    }
    // The painter is ended even after a failed newPage, and its result counts, since the device
    // finishes the output here.
    const bool finished = painter.end();
    return pagesStarted && finished;
}

std::optional<QByteArray> RenderResultsPdf(const PerTrack<RunTable>& tables, const QString& caption,
                                           PrintedTracks tracks) {
    QByteArray document;
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kPdfResolution);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setCreator(u"KAVEN"_s);
        writer.setTitle(caption);
        if (!PrintResults(writer, tables, caption, tracks)) {
            return std::nullopt;
        }
    }
    return document;
}

std::optional<QString> WriteResultsPdf(const QString& path, const PerTrack<RunTable>& tables,
                                       const QString& caption, PrintedTracks tracks) {
    // The whole document is drawn in memory first, so a failed drawing never touches the file at
    // `path`.
    const std::optional<QByteArray> document = RenderResultsPdf(tables, caption, tracks);
    if (!document) {
        return u"Dokument PDF se nepodařilo vykreslit"_s;
    }
    return WriteFileAtomically(path, *document);
}

}  // namespace kaven

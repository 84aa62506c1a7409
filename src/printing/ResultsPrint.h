#pragma once

#include "base/PerTrack.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QPagedPaintDevice;

namespace kaven {

class RunTable;

// Which run tables a print covers; both take one page each.
enum class PrintedTracks { Track1, Track2, Both };

// Landscape, on the device's own paper, with margins no narrower than a
// quarter inch so that the upper block of a table (about 281 mm wide) fits an
// A4 sheet on any printer and in a PDF alike.
void PrepareResultsPage(QPagedPaintDevice& device);

// Prints the tables: on the first page the main window's caption and the
// first track's title and table; for both tracks a second page with track
// 2's title and table. False when the device cannot be printed on, or a page
// could not be started or finished.
bool PrintResults(QPagedPaintDevice& device, const PerTrack<RunTable>& tables,
                  const QString& caption, PrintedTracks tracks);

// The same pages as a PDF document on A4, or nothing when they could not be
// drawn.
std::optional<QByteArray> RenderResultsPdf(const PerTrack<RunTable>& tables, const QString& caption,
                                           PrintedTracks tracks);

// The same pages as a PDF file on A4. The file is replaced only by a whole
// document; returns why it could not be written.
std::optional<QString> WriteResultsPdf(const QString& path, const PerTrack<RunTable>& tables,
                                       const QString& caption, PrintedTracks tracks);

}  // namespace kaven

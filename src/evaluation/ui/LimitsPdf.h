#pragma once

#include "evaluation/SampleLimitsList.h"

#include <QList>
#include <QString>

#include <optional>

class QPagedPaintDevice;

namespace kaven {

// The limits overview on landscape pages, at 9 points: the title, the
// results file and the parameters, the table of every row (its columns as
// wide as their texts, the notes wrapped), then the picture of each row's
// limits, two side by side, beginning below the table where they fit. False
// when a page could not be drawn.
bool PrintLimits(QPagedPaintDevice& device, const QList<SampleLimits>& entries,
                 const QString& caption, const QString& parameters, double guideline);

// The same as a PDF file on A4, replaced only by a whole document; returns
// why it could not be written.
std::optional<QString> WriteLimitsPdf(const QString& path, const QList<SampleLimits>& entries,
                                      const QString& caption, const QString& parameters,
                                      double guideline);

}  // namespace kaven

#pragma once

#include "app/RunTable.h"
#include "base/PerTrack.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace kaven {

struct Program;
struct Settings;

// Both tables as CSV for a spreadsheet of the locale whose decimal separator
// is `decimalPoint`: UTF-8 with a byte-order mark, CR LF lines, fields
// separated by ";" where the separator is a comma and by "," otherwise. Each
// track is a caption line ("TRASA 1", "TRASA 2"), its header row and its rows,
// all 26 columns; an empty line parts the tracks. Cells that are plain
// numbers get the locale's separator so they open as numbers; other cells
// that begin like a formula are prefixed with "'" so they open as text.
// With `limits`, ten more columns follow the 26: the ISO 11929 characteristic
// limits of each water-sample row for those settings and that gamma (y, u(y),
// y*, y#, the best estimate and its uncertainty, the interval limits, whether
// an effect is recognised, and why a row could not be evaluated).
struct CsvLimits {
    const Settings& settings;
    double gamma = 0.05;
};
QByteArray TablesAsCsv(const PerTrack<RunTable>& tables, QChar decimalPoint,
                       const std::optional<CsvLimits>& limits = std::nullopt);

// "export IN.rad -o OUT.csv [--iso11929 [--gamma G]]": the results file as CSV
// in the user's locale.
int RunExportCommand(Program& program, const QStringList& arguments);

}  // namespace kaven

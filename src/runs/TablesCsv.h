#pragma once

#include "app/RunTable.h"
#include "base/PerTrack.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kaven {

struct Program;
struct Settings;

// Both tables as CSV for a spreadsheet of the locale whose decimal separator
// is `decimalPoint`: UTF-8 with a byte-order mark, CR LF lines, fields
// separated by ";" where the separator is a comma and by "," otherwise. Each
// track is a caption line ("TRASA 1", "TRASA 2"), its header row and its rows,
// all 26 columns; an empty line parts the tracks. Cells that are plain
// numbers get the locale's separator so they open as numbers, and so do both
// numbers of a factor text ("0,46982 / 100,00") or a pair; other cells that
// begin like a formula are prefixed with "'" so they open as text.
// With `limits`, ten more columns follow the 26: the ISO 11929 characteristic
// limits of each water-sample row for those settings and that gamma (y, u(y),
// y*, y# (empty where it does not exist), the best estimate and its
// uncertainty, the interval limits, whether an effect is recognised, and why
// a row could not be evaluated).
struct CsvLimits {
    const Settings& settings;
    double gamma = 0.05;
};
QByteArray TablesAsCsv(const PerTrack<RunTable>& tables, QChar decimalPoint,
                       const std::optional<CsvLimits>& limits = std::nullopt);

// The decimal separator of the user's locale, as the export uses it.
QChar CsvDecimalPoint();

// "Export do CSV…" of the main window: asks for the file in "DATA" (the
// results file's name with ".csv" proposed), asks before an existing file is
// replaced and whether the ISO 11929 columns go with the tables, and writes
// the tables in the user's locale as `kaven-cli export` does. The path
// written, or empty when the operator gave up or the file could not be
// written (said in a box).
QString ExportTablesToCsv(Program& program);

}  // namespace kaven

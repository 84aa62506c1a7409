#pragma once

#include "app/Program.h"

#include <QString>
#include <QStringView>

namespace kaven {

// What the run driver and its progress plan read of the rows a START measures.

// The instrument counts at most this many seconds; a row's counting time
// outside 1..kMaxCountingTime is measured with the fallback.
inline constexpr int kMaxCountingTime = 16382;
inline constexpr int kFallbackCountingTime = 1000;

// The kinds a START measures: every other row is passed over.
inline bool Measured(QStringView code) {
    return code == RowKind::Spectrum || code == RowKind::Background || code == RowKind::Sample ||
           code == RowKind::Calibration || code == RowKind::WorkingPointCheck;
}

// The kind of the row that track's run position points at, empty when none.
inline QString CodeAt(const Program& p, int track) {
    const int row = p.RunPosition[track];
    return row > 0 && row <= p.Tables[track].RowCount() ? p.Tables[track].Cell(row, Code) : QString();
}

}  // namespace kaven

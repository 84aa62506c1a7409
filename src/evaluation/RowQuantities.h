#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

namespace kaven {

class RunTable;

// The quantities the evaluations read from run-table cells. Each reader
// throws a CalculationFailure where the cell cannot give a value: a time that
// does not fit 16 bits, a number beyond single precision, a date-time that
// cannot be read.

// A counts / time cell ("Np/tp", "Nv/tv"): the counts as a decimal number,
// the time rounded to whole seconds with halves to even. Nothing without "/".
struct CountPair {
    float counts = 0;
    std::int16_t time = 0;  // s
};
std::optional<CountPair> ReadCountPair(QStringView cell);

// The factor of a factor cell, the number before "/"; 0 without a "/".
float ReadFactor(QStringView cell);

// A decimal number typed with a comma or a point.
float ReadDecimal(QStringView cell);

// A "dd.mm.yyyy hh:nn" cell as a day number with the time of day as its
// fraction, so that differences are calendar days whatever the time zone.
double ReadDays(QStringView cell);

// Circulation time in hours: the minutes of the cell rounded to whole minutes, over 60.
double CirculationHours(QStringView cell);

// Counting time of a "t/n" cell in hours: t times n rounded to whole seconds, over 3600.
double CountingHours(QStringView cell);

// A factor with the time it was computed for.
struct TimedFactor {
    float factor = 0;
    float hours = 0;
};

// B from the row's start time, circulation start and circulation minutes:
// t2 = 24 (start - circulation start) - circulation hours.
TimedFactor FactorBFromTimes(const RunTable& table, int row);

// The factor cells filled from the row's times; each returns its factor.
// B (column 20) from columns 13, 8 and 9; C (column 21) from column 5;
// D (column 22), t4 = 24 (circulation start - sampling) + circulation hours,
// from columns 8, 7 and 9.
float ComputeBFromTimes(RunTable& table, int row);
float ComputeCFromTime(RunTable& table, int row);
float ComputeDFromTimes(RunTable& table, int row);

}  // namespace kaven

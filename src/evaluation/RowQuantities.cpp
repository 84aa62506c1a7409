/*
 * Reads the text cells of a run-table row as numbers and derives the decay factors B, C and D from
 * its times. The readers narrow values to the sizes the evaluations expect and throw
 * CalculationFailure when one does not fit. The Compute functions read their times first and write
 * the factor cell last, so a failed read leaves that cell untouched.
 */
#include "evaluation/RowQuantities.h"

#include "app/RunTable.h"
#include "base/DateTimeText.h"
#include "base/Rounding.h"
#include "base/TextNumbers.h"
#include "evaluation/CalculationTrap.h"
#include "evaluation/CorrectionFactors.h"

namespace kaven {

namespace {

// Rounds to 16 bits, so a time above 32767 is an overflow, not a wrapped negative number.
std::int16_t Seconds(double value) {
    const auto seconds = ToInt16(value);
    if (!seconds) {
        throw CalculationFailure::Overflow();
    }
    return *seconds;
}

constexpr double kMsPerDay = 86400000.0;

}  // namespace

std::optional<CountPair> ReadCountPair(QStringView cell) {
    const auto pair = SplitPair(cell);
    if (!pair) {
        return std::nullopt;
    }
    return CountPair{Single(pair->left), Seconds(pair->right)};
}

float ReadFactor(QStringView cell) {
    const auto pair = SplitPair(cell);
    return pair ? Single(pair->left) : 0.0f;
}

float ReadDecimal(QStringView cell) {
    return Single(LeadingNumber(ToDecimalPoint(cell)));
}

double ReadDays(QStringView cell) {
    const auto when = ParseDateTime(cell);
    if (!when) {
        throw CalculationFailure::InvalidDateTime();
    }
    // A time of 06:00 adds 0.25 to the day number.
    return static_cast<double>(when->date().toJulianDay()) +
           when->time().msecsSinceStartOfDay() / kMsPerDay;
}

double CirculationHours(QStringView cell) {
    return Seconds(LeadingNumber(ToDecimalPoint(cell))) / 60.0;
}

// Uses 32 bits, unlike Seconds, because t times n may exceed 32767: 20000 s times 3 is 60000 s, or
// 16.67 h.
double CountingHours(QStringView cell) {
    const auto seconds = ToInt32(TotalCountingTime(cell));
    if (!seconds) {
        throw CalculationFailure::Overflow();
    }
    return *seconds / 3600.0;
}

TimedFactor FactorBFromTimes(const RunTable& table, int row) {
    const double start = ReadDays(table.Cell(row, StartTime));
    const double circulation = ReadDays(table.Cell(row, CirculationStart));
    // Already in hours, so it can be added to 24 times a day number.
    const double minutes = CirculationHours(table.Cell(row, CirculationMinutes));
    // Circulation from 10:00 for 30 minutes and a start at 12:00 the same day give 12 - 10.5 = 1.5
    // h.
    const float t2 = Single(24 * start - (24 * circulation + minutes));
    return {Single(FactorB(t2)), t2};
}

float ComputeBFromTimes(RunTable& table, int row) {
    const TimedFactor b = FactorBFromTimes(table, row);
    table.SetCell(row, ParamB, FactorText(b.factor, b.hours));
    return b.factor;
}

float ComputeCFromTime(RunTable& table, int row) {
    const float t3 = Single(CountingHours(table.Cell(row, TimeRepeats)));
    const float c = Single(FactorC(t3));
    table.SetCell(row, ParamC, FactorText(c, t3));
    return c;
}

float ComputeDFromTimes(RunTable& table, int row) {
    const double circulation = ReadDays(table.Cell(row, CirculationStart));
    const double sampling = ReadDays(table.Cell(row, SamplingTime));
    const double minutes = CirculationHours(table.Cell(row, CirculationMinutes));
    // Sampling at 08:00, circulation from 10:00 and 30 minutes of it give 2 + 0.5 = 2.5 h.
    const float t4 = Single(24 * (circulation - sampling) + minutes);
    const float d = Single(FactorD(t4));
    table.SetCell(row, ParamD, FactorText(d, t4));
    return d;
}

}  // namespace kaven

#pragma once

#include <QStringView>

#include <optional>

namespace kaven {

// Every "," of the text turned into ".", so that numbers typed with a decimal
// comma read the same as with a decimal point.
QString ToDecimalPoint(QStringView text);

// The number at the start of a text: blanks anywhere are skipped, then an
// optional sign, digits, an optional "." with digits and an optional exponent
// are taken; the first other character ends it. No number gives 0.
// "1234/3600" -> 1234, "12 34" -> 1234, "0.01234 / 12.00" -> 0.01234.
double LeadingNumber(QStringView text);

// A number typed or written in either locale: ToDecimalPoint, then
// LeadingNumber, as a single-precision value.
float ParseDecimal(QStringView text);

// The two numbers of a pair cell (counts / time, time / repeats, factor /
// time), split at the first "/"; each side read as a decimal number with a
// comma or a point. Empty when the text holds no "/".
struct NumberPair {
    double left = 0;
    double right = 0;
};
std::optional<NumberPair> SplitPair(QStringView text);

// Counting time of a "t/n" cell: t times n; a cell without "/" is t alone,
// an empty one 0.
float TotalCountingTime(QStringView text);

}  // namespace kaven

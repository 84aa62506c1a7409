#pragma once

#include <QStringView>

namespace kaven {

// Every "," of the text turned into ".", so that numbers typed with a decimal
// comma read the same as with a decimal point.
QString ToDecimalPoint(QStringView text);

// The number at the start of a text: blanks anywhere are skipped, then an
// optional sign, digits, an optional "." with digits and an optional exponent
// are taken; the first other character ends it. No number gives 0.
// "1234/3600" -> 1234, "12 34" -> 1234, "0.01234 / 12.00" -> 0.01234.
double LeadingNumber(QStringView text);

}  // namespace kaven

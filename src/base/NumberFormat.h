#pragma once

#include <QString>
#include <QStringView>

namespace kaven {

// The decimal separator of the user's locale (QLocale's default locale, which
// is the system's unless the program or a test sets another).
QString DecimalSeparator();

// Formats a value with a numeric pattern of the lab's tables and messages:
// "0" is a digit always shown, "#" a digit shown only when significant, "."
// stands for the locale's decimal separator, and "E+00" / "E-00" give an
// exponent with (always or only a negative) sign and at least as many digits as
// zeros. Examples: "0.0000E+00", "###0.00", "######0", "#0.####".
// Rounding is decimal: the value's 15-digit decimal form is rounded half away
// from zero, so 2.5 with "0" gives "3" and 0.125 with "0.00" gives "0.13". A
// result that shows only zeros carries no minus sign.
QString FormatNumber(double value, QStringView pattern);

// The general decimal text of a single-precision value: at most 7 significant
// digits, trailing zeros dropped, plain decimal form for ordinary magnitudes
// and an exponent ("1E-05", "1.234568E+07") outside 1e-4 <= |v| < 1e7.
QString GeneralText(float value);

// The shortest C-locale text that reads back to the same single-precision
// value ("650", "0.1", "1e-05"); for machine-readable output.
QString ShortestText(float value);

// The value rounded to `digits` significant digits, as the shortest C-locale
// text that reads back to that rounded value ("15.491", "0.0012346",
// "123460", "1.2346e-05"); for machine-readable output.
QString SignificantText(double value, int digits);

}  // namespace kaven

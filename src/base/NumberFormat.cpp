/*
 * Turns floating-point values into text, either by a pattern or by significant digits. On the
 * pattern path the magnitude becomes a string of decimal digits, which is rounded and then laid
 * out; the sign goes on last, and only if digits survived the rounding. Rounding works on the
 * digit string, not on the binary value, so a half that shows in decimal goes up. Pattern and
 * general texts use the locale's separator, while the machine-readable ones go through to_chars,
 * which knows no locale.
 */
#include "base/NumberFormat.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// A non-negative decimal number 0.d1d2d3... x 10^point; no digits means zero.
struct Decimal {
    std::string digits;
    int point = 0;
};

Decimal ToDecimal(double magnitude) {
    Decimal d;
    // Infinities and NaN take the form of zero too, so a pattern shows them as zeros without a
    // sign.
    if (magnitude == 0.0 || !std::isfinite(magnitude)) {
        return d;
    }
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.14e", magnitude);
    const std::string text(buffer);
    const auto e = text.find('e');
    // 1250 prints as 1.25000000000000e+03; joined without the separator and stripped of trailing
    // zeros it is "125" with point 4, that is 0.125 x 10^4.
    d.digits = text.substr(0, 1) + text.substr(2, e - 2);
    d.point = std::stoi(text.substr(e + 1)) + 1;
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    return d;
}

// Keeps `fraction` digits behind the decimal point, rounding half up.
Decimal RoundToFraction(Decimal d, int fraction) {
    // Number of leading digits that survive. 12.345 to two places has point 2, so 4 are kept, and
    // the next digit, 5, turns 1234 into 1235.
    const int kept = d.point + fraction;
    if (d.digits.empty() || kept >= static_cast<int>(d.digits.size())) {
        return d;
    }
    // Even the first digit lies beyond the place after the last one kept, as in 0.004 to one
    // place, so nothing can round up. With exactly 0 kept it still can: 0.06 to one place becomes
    // 0.1.
    if (kept < 0) {
        return {};
    }
    const bool up = d.digits[static_cast<std::size_t>(kept)] >= '5';
    d.digits.resize(static_cast<std::size_t>(kept));
    if (up) {
        int i = kept - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            // The carry ran through nines only: 9.96 to one place goes from "99" to "00", then
            // "100" with the point one further, 10.0.
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
    }
    if (d.digits.empty()) {
        d.point = 0;
    }
    return d;
}

// Positions outside the stored digits read as zero, which restores stripped trailing zeros and the
// zeros after the point of small values: 0.05 is "5" with point -1, so its two fraction digits
// read 0 and 5.
char DigitAt(const Decimal& d, int position) {
    // position 0 is the first digit after "0." of the representation
    if (position < 0 || position >= static_cast<int>(d.digits.size())) {
        return '0';
    }
    return d.digits[static_cast<std::size_t>(position)];
}

struct Placeholders {
    int total = 0;
    int required = 0;
};

Placeholders Count(QStringView part) {
    Placeholders p;
    for (const QChar c : part) {
        if (c == u'0') {
            ++p.total;
            ++p.required;
        } else if (c == u'#') {
            ++p.total;
        }
    }
    return p;
}

struct FixedPattern {
    Placeholders integer;
    Placeholders fraction;
    bool hasPoint = false;
};

FixedPattern ParseFixed(QStringView pattern) {
    FixedPattern f;
    const auto dot = pattern.indexOf(u'.');
    f.hasPoint = dot >= 0;
    f.integer = Count(f.hasPoint ? pattern.left(dot) : pattern);
    if (f.hasPoint) {
        f.fraction = Count(pattern.mid(dot + 1));
    }
    return f;
}

// Digits of an already rounded decimal laid out by a fixed pattern.
QString LayOut(const Decimal& d, const FixedPattern& f) {
    QString integer;
    // Integer digits are never cut to the pattern: 1234 with "0" stays 1234. Only the required
    // zeros pad on the left.
    for (int i = 0; i < d.point; ++i) {
        integer.append(QLatin1Char(DigitAt(d, i)));
    }
    while (integer.size() < f.integer.required) {
        integer.prepend(u'0');
    }
    QString fraction;
    for (int i = 0; i < f.fraction.total; ++i) {
        fraction.append(QLatin1Char(DigitAt(d, d.point + i)));
    }
    // Only the zeros beyond the required places go: 1.5 with "0.00##" ends as 1.50.
    while (fraction.size() > f.fraction.required && fraction.endsWith(u'0')) {
        fraction.chop(1);
    }
    if (!f.hasPoint) {
        return integer;
    }
    return integer + DecimalSeparator() + fraction;
}

QString FormatScientific(double value, QStringView mantissaPattern, QStringView exponentPattern) {
    const FixedPattern f = ParseFixed(mantissaPattern);
    const bool alwaysSign = exponentPattern.startsWith(u'+');
    const int exponentDigits = Count(exponentPattern).required;
    const int integerDigits = std::max(1, f.integer.total);

    Decimal d = ToDecimal(std::fabs(value));
    int exponent = 0;
    if (!d.digits.empty()) {
        // Moves the point so that the mantissa has as many integer digits as the pattern: 12345
        // with "0.00E+00" gets exponent 4 and mantissa 1.2345, shown as 1.23E+04.
        exponent = d.point - integerDigits;
        d.point = integerDigits;
        d = RoundToFraction(d, f.fraction.total);
        // Rounding can carry the mantissa into one more digit, as 9.996 to 10.00; moving the point
        // back and raising the exponent gives 1.00E+01.
        if (d.point > integerDigits) {
            d.point = integerDigits;
            ++exponent;
        }
    }
    QString text = LayOut(d, f);
    QString exponentText = QString::number(std::abs(exponent));
    while (exponentText.size() < exponentDigits) {
        exponentText.prepend(u'0');
    }
    const QString sign = exponent < 0 ? u"-"_s : (alwaysSign ? u"+"_s : QString());
    text += u'E' + sign + exponentText;
    if (value < 0 && !d.digits.empty()) {
        text.prepend(u'-');
    }
    return text;
}

}  // namespace

QString DecimalSeparator() { return QLocale().decimalPoint(); }

QString FormatNumber(double value, QStringView pattern) {
    const auto e = pattern.indexOf(u'E', 0, Qt::CaseInsensitive);
    if (e >= 0) {
        return FormatScientific(value, pattern.left(e), pattern.mid(e + 1));
    }
    const FixedPattern f = ParseFixed(pattern);
    const Decimal d = RoundToFraction(ToDecimal(std::fabs(value)), f.fraction.total);
    QString text = LayOut(d, f);
    if (value < 0 && !d.digits.empty()) {
        text.prepend(u'-');
    }
    return text;
}

QString GeneralText(float value) {
    if (value == 0.0f || !std::isfinite(value)) {
        return u"0"_s;
    }
    char buffer[40];
    // %G drops trailing zeros and chooses between the plain and the exponent form by itself.
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    QString text = QString::fromLatin1(buffer);
    text.replace(u'.', DecimalSeparator());
    return text;
}

QString ShortestText(float value) {
    char buffer[48];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // to_chars writes no terminating null, so the length must come from result.ptr.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

}  // namespace kaven

namespace kaven {

QString SignificantText(double value, int digits) {
    if (!std::isfinite(value)) {
        return u"nan"_s;
    }
    char rounded[64];
    // Rounds through text and back, so that to_chars then finds the short form of the rounded
    // value: 15.4912 to 5 digits prints as 1.5491e+01 and ends as "15.491". Fewer than one digit
    // counts as one.
    std::snprintf(rounded, sizeof rounded, "%.*e", std::max(digits, 1) - 1, value);
    const double kept = std::strtod(rounded, nullptr);
    char buffer[64];
    // The comparison also catches negative zero, which would otherwise print as "-0".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, kept == 0 ? 0.0 : kept);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

}  // namespace kaven

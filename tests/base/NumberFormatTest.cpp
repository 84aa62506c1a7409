/*
 * Checks how numbers become text: by a pattern of 0 and # placeholders, in a general form for
 * singles, in the shortest form that reads back unchanged, and to a given count of significant
 * digits. FormatNumber and GeneralText take the decimal separator from the default locale, so
 * their tests set it through LocaleScope before formatting. The tests of ShortestText and
 * SignificantText set no locale and still expect a point, so those two must not depend on it.
 */
#include "base/NumberFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Pins the decimal separator for the duration of a test.
class LocaleScope {
public:
    // The default locale is shared by the whole process. Leaving a scope sets the system locale,
    // not the one in force before, so scopes must not be nested.
    explicit LocaleScope(QLocale::Language language) { QLocale::setDefault(QLocale(language)); }
    ~LocaleScope() { QLocale::setDefault(QLocale::system()); }
};

// Holds bare pointers to literals, which live for the whole run, so the table can be copied
// freely.
struct PatternCase {
    double value;
    const char16_t* pattern;
    const char16_t* expected;
};

class PatternTest : public testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, FormatsWithDecimalPoint) {
    LocaleScope c(QLocale::C);
    const PatternCase& p = GetParam();
    EXPECT_EQ(FormatNumber(p.value, QStringView(p.pattern)), QString::fromUtf16(p.expected))
        << p.value << " with " << QString::fromUtf16(p.pattern).toStdString();
}

// A 0 forces a digit and a # shows one only if needed: 5 gives "05" with "00", while 0.4 with "#"
// rounds to zero and gives an empty text. The double nearest to 1.005 lies slightly below it, so
// rounding the binary value would give 1.00; rounding its decimal digits gives 1.01.
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternTest,
    testing::Values(
        // scientific: one integer digit, four decimals, signed two-digit exponent
        PatternCase{0.0, u"0.0000E+00", u"0.0000E+00"},
        PatternCase{12345.678, u"0.0000E+00", u"1.2346E+04"},
        PatternCase{0.000123456, u"0.0000E+00", u"1.2346E-04"},
        PatternCase{9.99995, u"0.0000E+00", u"1.0000E+01"},  // rounding carries into the exponent
        PatternCase{-0.5, u"0.0000E+00", u"-5.0000E-01"},
        PatternCase{3.2e-120, u"0.0000E+00", u"3.2000E-120"},
        // halves go away from zero, on the decimal form of the value
        PatternCase{2.5, u"0", u"3"},
        PatternCase{3.5, u"0", u"4"},
        PatternCase{-2.5, u"0", u"-3"},
        PatternCase{0.125, u"0.00", u"0.13"},
        PatternCase{1.005, u"0.00", u"1.01"},
        // fixed decimals and optional digits
        PatternCase{1234.5, u"###0.00", u"1234.50"},
        PatternCase{-0.004, u"###0.00", u"0.00"},  // no sign on a shown zero
        PatternCase{65.4321, u"###0.0", u"65.4"},
        PatternCase{0.01234, u"0.00000", u"0.01234"},
        PatternCase{1234567.0, u"######0", u"1234567"},
        PatternCase{0.0, u"######0", u"0"},
        PatternCase{123456.0, u"##0", u"123456"},  // more digits than placeholders
        PatternCase{12.4, u"######", u"12"},
        PatternCase{0.0, u"######", u""},
        PatternCase{0.4, u"#", u""},
        PatternCase{0.5, u"#", u"1"},
        PatternCase{5.0, u"00", u"05"},
        PatternCase{7.0, u"0000", u"0007"},
        PatternCase{1.23456, u"#0.####", u"1.2346"},
        PatternCase{0.5, u"#0.####", u"0.5"},
        PatternCase{2.0, u"#0.####", u"2."},  // the separator stays when no decimal is left
        PatternCase{-1234.5678, u"####0.0000", u"-1234.5678"}));

TEST(NumberFormat, UsesTheLocaleDecimalSeparator) {
    LocaleScope czech(QLocale::Czech);
    // The point in the pattern only marks the place of the separator; the output has the Czech
    // comma.
    EXPECT_EQ(FormatNumber(1234.5, u"###0.00"), u"1234,50"_s);
    EXPECT_EQ(FormatNumber(0.000123456, u"0.0000E+00"), u"1,2346E-04"_s);
    EXPECT_EQ(GeneralText(0.0123f), u"0,0123"_s);
}

TEST(NumberFormat, GeneralTextOfSingles) {
    LocaleScope c(QLocale::C);
    // Seven significant digits at most: 1234567 is written out, but the eight digits of 12345678
    // turn into 1.234568E+07. On the small side 0.0001 stays plain and 1E-05 does not. Negative
    // zero loses its sign.
    const std::pair<float, const char16_t*> cases[] = {
        {0.1f, u"0.1"},          {0.0123f, u"0.0123"},       {1234567.0f, u"1234567"},
        {12345678.0f, u"1.234568E+07"}, {1e-5f, u"1E-05"},   {0.0001f, u"0.0001"},
        {1.0f / 3.0f, u"0.3333333"},    {-2.5f, u"-2.5"},     {0.0f, u"0"},
        {-0.0f, u"0"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(GeneralText(value), QString::fromUtf16(expected)) << value;
    }
}

TEST(NumberFormat, ShortestTextReadsBackTheSameSingle) {
    EXPECT_EQ(ShortestText(650.0f), u"650"_s);
    EXPECT_EQ(ShortestText(0.1f), u"0.1"_s);
    EXPECT_EQ(ShortestText(1e-5f), u"1e-05"_s);
    // Compared as a number without tolerance, since the promise is the identical single, not a
    // certain text.
    EXPECT_EQ(ShortestText(1.0f / 3.0f).toFloat(), 1.0f / 3.0f);
}

TEST(NumberFormat, SignificantTextKeepsFiveDigitsInTheShortestForm) {
    // The expected text is the shorter of the plain and the exponent form. 123456 rounds to
    // 123460, shorter than 1.2346e+05, while 99999.5 rounds up to 100000, for which 1e+05 is
    // shorter.
    const struct {
        double value;
        const char16_t* text;
    } cases[] = {
        {15.490741, u"15.491"}, {3.4755015, u"3.4755"}, {2.378, u"2.378"},
        {0.00123456, u"0.0012346"}, {123456.0, u"123460"}, {1.23456e-5, u"1.2346e-05"},
        {-0.5, u"-0.5"}, {0.0, u"0"}, {99999.5, u"1e+05"},
        {2.5e20, u"2.5e+20"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(SignificantText(value, 5), QString::fromUtf16(text)) << value;
    }
}

}  // namespace
}  // namespace kaven

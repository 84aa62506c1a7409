/*
 * Checks small conversions between text, numbers and dates: rounding to integers, reading a number
 * from the start of a text, and formatting and parsing dates. Rounding and date parsing give an
 * empty result for unusable input, whereas LeadingNumber falls back to 0.
 */
#include "base/DateTimeText.h"
#include "base/Rounding.h"
#include "base/TextNumbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(ToInt16(2.5), 2);
    EXPECT_EQ(ToInt16(3.5), 4);
    EXPECT_EQ(ToInt16(-2.5), -2);
    EXPECT_EQ(ToInt16(650.5), 650);
    EXPECT_EQ(ToInt16(2.500001), 3);
    // The tie goes to -32768, which is even and still fits; rounding away from zero would
    // overflow.
    EXPECT_EQ(ToInt16(-32768.5), -32768);
}

TEST(Rounding, SixteenBitOverflowIsReported) {
    EXPECT_EQ(ToInt16(32767.4), 32767);
    // The range is judged after rounding, so 32767.4 fits and 32767.5 does not.
    EXPECT_FALSE(ToInt16(32767.5));  // rounds to 32768
    EXPECT_FALSE(ToInt16(40000));
    EXPECT_FALSE(ToInt16(-32769));
    EXPECT_FALSE(ToInt16(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(ToInt32(40000.5), 40000);
}

TEST(TextNumbers, LeadingNumber) {
    // Blanks are skipped even between digits, so "12 34" is 1234. Reading stops at the first
    // character that cannot continue the number, and an exponent without digits is ignored.
    const std::pair<const char16_t*, double> cases[] = {
        {u"1234/3600", 1234},   {u"12 34", 1234},      {u"0.01234 / 12.00", 0.01234},
        {u"", 0},               {u"abc", 0},           {u"-1.5e3x", -1500},
        {u" +7", 7},            {u".5", 0.5},          {u"1e", 1},
        {u"3.0E-2", 0.03},      {u"12D", 12},          {u"- 4", -4},
        {u"1.2.3", 1.2},        {u"Účinnost 5", 0},    {u"1e-999", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_DOUBLE_EQ(LeadingNumber(QStringView(text)), expected)
            << QString::fromUtf16(text).toStdString();
    }
    // Overflow gives infinity, so a caller that needs a finite value must test for it.
    EXPECT_TRUE(std::isinf(LeadingNumber(u"1e999")));
}

TEST(TextNumbers, DecimalCommaReadsLikeAPoint) {
    EXPECT_EQ(ToDecimalPoint(u"0,0123"), u"0.0123"_s);
    EXPECT_DOUBLE_EQ(LeadingNumber(ToDecimalPoint(u"0,0123")), 0.0123);
}

TEST(DateTimeText, FormatsTheLabForm) {
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 9, 4));
    EXPECT_EQ(FormatDateTime(when), u"05.03.2024 07:09"_s);
    // Minutes are nn, because mm is the month.
    EXPECT_EQ(FormatDateTime(when, u"hh:nn:ss"), u"07:09:04"_s);
    EXPECT_EQ(FormatDateTime(QDateTime(QDate(987, 12, 31), QTime(23, 59)), u"dd.mm.yyyy"),
              u"31.12.0987"_s);
}

TEST(DateTimeText, ParsesWhatTheCellsHold) {
    EXPECT_EQ(ParseDateTime(u"05.03.2024 07:09"), QDateTime(QDate(2024, 3, 5), QTime(7, 9)));
    EXPECT_EQ(ParseDateTime(u" 5.3.2024  14:30:15 "),
              QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)));
    EXPECT_EQ(ParseDateTime(u"05.03.2024"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    // An impossible day is refused, not rolled over into March.
    EXPECT_FALSE(ParseDateTime(u"31.02.2024 10:00"));
    EXPECT_FALSE(ParseDateTime(u"05.03.2024 25:00"));
    EXPECT_FALSE(ParseDateTime(u""));
    EXPECT_FALSE(ParseDateTime(u"2024-03-05 10:00"));
}

}  // namespace
}  // namespace kaven

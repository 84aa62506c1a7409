/*
 * Reads numbers out of typed or stored text without ever failing: what cannot be read counts as 0.
 * LeadingNumber does the parsing and knows only the decimal point, so the other readers pass their
 * text through ToDecimalPoint first.
 */
#include "base/TextNumbers.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <string>

namespace kaven {

QString ToDecimalPoint(QStringView text) {
    QString result = text.toString();
    result.replace(u',', u'.');
    return result;
}

double LeadingNumber(QStringView text) {
    std::string compact;
    for (const QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') {
            // A character outside ASCII becomes a byte that no number contains, so it ends the
            // number. Cut to its low byte instead, U+0130 would pass for the digit 0.
            compact.push_back(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '\x01');
        }
    }
    std::size_t i = 0;
    std::string number;
    const auto isDigit = [&](std::size_t at) {
        return at < compact.size() && compact[at] >= '0' && compact[at] <= '9';
    };
    if (i < compact.size() && (compact[i] == '+' || compact[i] == '-')) {
        number.push_back(compact[i++]);
    }
    bool anyDigit = false;
    while (isDigit(i)) {
        number.push_back(compact[i++]);
        anyDigit = true;
    }
    if (i < compact.size() && compact[i] == '.') {
        number.push_back(compact[i++]);
        while (isDigit(i)) {
            number.push_back(compact[i++]);
            anyDigit = true;
        }
    }
    if (!anyDigit) {
        return 0.0;
    }
    // D is taken as an exponent letter as well and rewritten as e, the one from_chars knows.
    if (i < compact.size() && (compact[i] == 'E' || compact[i] == 'e' || compact[i] == 'D' ||
                               compact[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < compact.size() && (compact[j] == '+' || compact[j] == '-')) {
            exponent.push_back(compact[j++]);
        }
        // An exponent without digits is dropped: "5E+" reads as 5.
        if (isDigit(j)) {
            while (isDigit(j)) {
                exponent.push_back(compact[j++]);
            }
            number += exponent;
        }
    }
    // from_chars reads the same whatever the C locale of the process says.
    double value = 0.0;
    const char* begin = number.c_str();
    // from_chars accepts a leading minus but not a plus.
    if (number.front() == '+') {
        ++begin;
    }
    const auto result = std::from_chars(begin, number.c_str() + number.size(), value);
    // The error does not tell too large from too small, so the exponent's sign decides: 1e-400
    // gives 0, -1e400 gives -HUGE_VAL.
    if (result.ec == std::errc::result_out_of_range) {
        if (number.find("e-") != std::string::npos) {
            return 0.0;
        }
        return number.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    }
    return value;
}

float ParseDecimal(QStringView text) {
    return static_cast<float>(LeadingNumber(ToDecimalPoint(text)));
}

std::optional<NumberPair> SplitPair(QStringView text) {
    // Only the first slash splits; in "10/5/2" the right side is "5/2", which reads as 5.
    const auto slash = text.indexOf(u'/');
    if (slash < 0) {
        return std::nullopt;
    }
    return NumberPair{LeadingNumber(ToDecimalPoint(text.left(slash))),
                      LeadingNumber(ToDecimalPoint(text.mid(slash + 1)))};
}

float TotalCountingTime(QStringView text) {
    if (const auto pair = SplitPair(text)) {
        // Multiplied in double and narrowed once: "3600/3" gives 10800, and "3600/" gives 0
        // because the empty side reads as 0.
        return static_cast<float>(pair->left * pair->right);
    }
    return ParseDecimal(text);
}

}  // namespace kaven

#pragma once

#include <QDateTime>
#include <QStringView>

#include <optional>

namespace kaven {

// The lab's date-time text, "dd.mm.yyyy hh:nn" (two-digit day, month, hour
// and minute, four-digit year).
inline constexpr QStringView kDateTimePattern = u"dd.mm.yyyy hh:nn";

// Formats with the tokens "dd" day, "mm" month, "yyyy" year, "hh" hour,
// "nn" minute and "ss" second, each with leading zeros; every other character
// stands as it is.
QString FormatDateTime(const QDateTime& when, QStringView pattern = kDateTimePattern);

// Reads "d.m.yyyy", optionally followed by "h:n" or "h:n:s", blanks around the
// parts allowed; empty when the text is no valid date-time.
std::optional<QDateTime> ParseDateTime(QStringView text);

}  // namespace kaven

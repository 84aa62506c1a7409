/*
 * Writes date-times by walking a pattern from left to right and reads them with one fixed form
 * that takes no pattern. The tokens are not Qt's, where "mm" means minutes, so these patterns must
 * not be handed to QDateTime's own formatting.
 */
#include "base/DateTimeText.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

QString TwoDigits(int value) { return QString::number(value).rightJustified(2, u'0'); }

}  // namespace

QString FormatDateTime(const QDateTime& when, QStringView pattern) {
    const QDate date = when.date();
    const QTime time = when.time();
    QString text;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QStringView rest = pattern.mid(i);
        if (rest.startsWith(u"yyyy")) {
            text += QString::number(date.year()).rightJustified(4, u'0');
            i += 4;
        } else if (rest.startsWith(u"dd")) {
            text += TwoDigits(date.day());
            i += 2;
        } else if (rest.startsWith(u"mm")) {
            text += TwoDigits(date.month());
            i += 2;
        } else if (rest.startsWith(u"hh")) {
            text += TwoDigits(time.hour());
            i += 2;
        } else if (rest.startsWith(u"nn")) {
            text += TwoDigits(time.minute());
            i += 2;
        } else if (rest.startsWith(u"ss")) {
            text += TwoDigits(time.second());
            i += 2;
        } else {
            // A lone token letter lands here too: "d.mm" on 5 March gives "d.03".
            text += pattern[i];
            ++i;
        }
    }
    return text;
}

std::optional<QDateTime> ParseDateTime(QStringView text) {
    static const QRegularExpression form(
        uR"(^\s*(\d{1,2})\s*\.\s*(\d{1,2})\s*\.\s*(\d{4})(?:\s+(\d{1,2})\s*:\s*(\d{1,2})(?:\s*:\s*(\d{1,2}))?)?\s*$)"_s);
    const auto match = form.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(match.capturedView(3).toInt(), match.capturedView(2).toInt(),
                     match.capturedView(1).toInt());
    // Groups that did not take part in the match convert to 0, so "1.2.2024" means midnight and
    // "1.2.2024 7:30" has zero seconds.
    const QTime time(match.capturedView(4).toInt(), match.capturedView(5).toInt(),
                     match.capturedView(6).toInt());
    // The form checks only the digits' layout; "31.2.2024" or an hour of 25 passes it and is
    // refused here.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(date, time);
}

}  // namespace kaven

/*
 * Reads and extends the efficiency and background histories of chambers. Both kinds are files of
 * fixed-size records with the entry count in record 1; an EntryLayout tells in which records an
 * entry's fields lie, so one decoder and one reader serve both. Appending reads the count, builds
 * the writes for the next entry and the raised count, lays them into the old bytes in memory and
 * replaces the file in one step. Record numbers and the decoder's byte positions count from 1, but
 * the offsets of RecordWrite count from 0.
 */
#include "chambers/HistoryFile.h"

#include "base/BinaryRecord.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "base/SystemErrorText.h"
#include "chambers/ChamberNames.h"

#include <QFile>

#include <cerrno>
#include <limits>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr qint64 kReadLimit = 128 * 1024 * 1024;

// 1-based byte position of the start of record k.
qsizetype RecordPosition(qint64 record) {
    return (record - 1) * kHistoryRecordSize + 1;
}

// Records of entry j: efficiency (date, value), background (date, counts, time).
struct EntryLayout {
    int stride;
    int date;
    int first;
    int second;  // 0: none
};
// Entry 1 has its date in record 20 - 17 = 3 and its value in record 18; entry 2 has them in 23
// and 38.
constexpr EntryLayout kEfficiency{20, -17, -2, 0};
// Entry 1 has its date in record 3, counts in 18 and time in 22; entry 2 has them in 27, 42 and
// 46.
constexpr EntryLayout kBackground{24, -21, -6, -2};

qint64 Record(const EntryLayout& layout, qint64 entry, int offset) {
    return layout.stride * entry + offset;
}

// The last record of an entry, which decides whether the file holds it whole.
qint64 LastRecord(const EntryLayout& layout, qint64 entry) {
    return Record(layout, entry, layout.second != 0 ? layout.second : layout.first);
}

HistoryContent Decode(const QByteArray& bytes, const EntryLayout& layout) {
    const BinaryRecord file(bytes);
    HistoryContent content;
    content.declaredCount = file.Int16(1);
    for (qint64 j = 1; j <= content.declaredCount; ++j) {
        const qint64 last = LastRecord(layout, j);
        // The last field is the 2-byte time or the 4-byte efficiency. Only its own bytes are
        // required, so a file that ends right behind them still holds the entry whole.
        const int width = layout.second != 0 ? 2 : 4;
        if (!file.Covers(RecordPosition(last), width)) {
            break;
        }
        HistoryEntry entry;
        entry.Date = file.Text(RecordPosition(Record(layout, j, layout.date)), 16);
        entry.Stored = file.Single(RecordPosition(Record(layout, j, layout.first)));
        if (layout.second != 0) {
            entry.Time = file.Int16(RecordPosition(Record(layout, j, layout.second)));
            // Value is the rate, Stored the raw counts: 300 counts in a time of 600 give 0.5. The
            // test on the time also prevents a division by zero.
            entry.Value = entry.Stored > 0 && entry.Time > 0
                              ? entry.Stored / static_cast<float>(entry.Time)
                              : 0.0f;
        } else {
            // A zero, negative or NaN efficiency gives the value 0, while Stored keeps what the
            // file holds.
            entry.Value = entry.Stored > 0 ? entry.Stored : 0.0f;
        }
        content.entries.append(entry);
    }
    return content;
}

// Fills the rest of the record with zero bytes, so nothing old remains behind the value. The value
// must not be longer than a record.
QByteArray WholeRecord(const BinaryRecord& value) {
    QByteArray record = value.Bytes();
    record.append(QByteArray(kHistoryRecordSize - record.size(), '\0'));
    return record;
}

RecordWrite DateRecord(qint64 record, const QString& date) {
    BinaryRecord value;
    value.SetText(1, 16, date);
    return {(record - 1) * kHistoryRecordSize, WholeRecord(value)};
}

RecordWrite SingleRecord(qint64 record, float number) {
    BinaryRecord value;
    value.SetSingle(1, number);
    return {(record - 1) * kHistoryRecordSize, WholeRecord(value)};
}

RecordWrite Int16Record(qint64 record, std::int16_t number) {
    BinaryRecord value;
    value.SetInt16(1, number);
    return {(record - 1) * kHistoryRecordSize, WholeRecord(value)};
}

// The count alone: the rest of record 1 keeps whatever it holds.
RecordWrite CountWrite(std::int16_t count) {
    BinaryRecord value;
    value.SetInt16(1, count);
    return {0, value.Bytes()};
}

// Empty when no further entry can be counted: 32767 is the highest 16-bit count, and one more
// would wrap to a negative number.
std::optional<std::int16_t> NextCount(std::int16_t count) {
    if (count < 0 || count == std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(count + 1);
}

std::optional<HistoryError> ApplyWrites(const QString& path, const QList<RecordWrite>& writes) {
    // The entry and the count are laid into the old bytes and the whole file
    // replaced as one step, like every other save: a power cut or a full disk
    // leaves the old history or the new one, never an entry without its count.
    QByteArray bytes;
    if (QFile::exists(path)) {
        const FileContent old = ReadWholeFile(path);
        if (!old.ok) {
            return HistoryError{HistoryError::File, old.error};
        }
        bytes = old.bytes;
    }
    for (const RecordWrite& write : writes) {
        const qint64 end = write.offset + write.bytes.size();
        // The array must reach the end of the write first; the replace then swaps equal lengths
        // and moves nothing behind it. If an efficiency file ends with record 18, the date of
        // entry 2 goes to record 23 and records 19 to 22 become zeros.
        if (end > bytes.size()) {
            // Records between the old end and the entry carry no data.
            bytes.append(QByteArray(static_cast<qsizetype>(end - bytes.size()), '\0'));
        }
        bytes.replace(static_cast<qsizetype>(write.offset), write.bytes.size(), write.bytes);
    }
    if (auto failure = SaveFileAtomically(path, bytes)) {
        return HistoryError{HistoryError::File, failure->reason};
    }
    return std::nullopt;
}

// `makeWrites` gets the present count and returns the writes for the next entry, or nothing when
// the count is full. It is called before Append returns, so the callers' lambdas may capture by
// reference.
template <typename MakeWrites>
std::optional<HistoryError> Append(const std::optional<QString>& path, MakeWrites makeWrites) {
    if (!path) {
        return HistoryError{HistoryError::UnsafeName, QString()};
    }
    std::int16_t count = 0;
    {
        // This comes before the open, which could wait without end on a pipe.
        if (auto refused = NotARegularFile(*path)) {
            return HistoryError{HistoryError::File, *refused};
        }
        // The inner block closes the file before ApplyWrites replaces it; Windows can refuse to
        // rename over a file that is still open.
        QFile file(*path);
        if (file.exists()) {
            // Cleared so that the code read after a failed open does not stem from an earlier
            // call.
            errno = 0;
            if (!file.open(QIODevice::ReadOnly)) {
                return HistoryError{HistoryError::File, SystemErrorText(file.error(), errno)};
            }
            // The first two bytes are enough for the count. A missing file skips this and keeps 0,
            // so its first append writes entry 1.
            count = BinaryRecord(file.read(2)).Int16(1);
        }
    }
    if (count < 0) {
        return HistoryError{HistoryError::Damaged,
                            u"Soubor %1 je poškozený: počet záznamů je záporný."_s.arg(*path)};
    }
    // Negative counts have been turned away above, so an empty result can only mean a full count,
    // reported as Overflow.
    const std::optional<QList<RecordWrite>> writes = makeWrites(count);
    if (!writes) {
        return HistoryError{HistoryError::Overflow, QString()};
    }
    return ApplyWrites(*path, *writes);
}

HistoryRead Read(const QString& path, const EntryLayout& layout) {
    HistoryRead result;
    // A missing history is no error: the result has neither entries nor an error text.
    if (!QFile::exists(path)) {
        return result;
    }
    const FileContent read = ReadWholeFile(path, kReadLimit);
    if (!read.ok) {
        result.error = read.error;
        return result;
    }
    const HistoryContent content = Decode(read.bytes, layout);
    // A truncated file gives both the entries that are whole and an error text, so an error does
    // not mean that there are no entries.
    result.entries = content.entries;
    if (content.truncated()) {
        result.error = u"Soubor %1 je neúplný: obsahuje jen %2 z %3 záznamů."_s.arg(
            path, FormatNumber(static_cast<double>(content.entries.size()), u"0"),
            FormatNumber(content.declaredCount, u"0"));
    }
    return result;
}

}  // namespace

HistoryContent DecodeEfficiencyHistory(const QByteArray& bytes) {
    return Decode(bytes, kEfficiency);
}

HistoryContent DecodeBackgroundHistory(const QByteArray& bytes) {
    return Decode(bytes, kBackground);
}

// `count` is the number of entries already stored. With 1 the date goes to record 23, the
// efficiency to record 38 and the new count 2 to record 1.
std::optional<QList<RecordWrite>> EfficiencyAppendWrites(std::int16_t count, const QString& date,
                                                         float efficiency) {
    const auto n = NextCount(count);
    if (!n) {
        return std::nullopt;
    }
    return QList<RecordWrite>{DateRecord(Record(kEfficiency, *n, kEfficiency.date), date),
                              SingleRecord(Record(kEfficiency, *n, kEfficiency.first), efficiency),
                              CountWrite(*n)};
}

// Stores counts and time as measured, not their quotient, which Decode works out on reading. With
// a count of 1 the fields go to records 27, 42 and 46.
std::optional<QList<RecordWrite>> BackgroundAppendWrites(std::int16_t count, const QString& date,
                                                         float counts, std::int16_t time) {
    const auto n = NextCount(count);
    if (!n) {
        return std::nullopt;
    }
    return QList<RecordWrite>{DateRecord(Record(kBackground, *n, kBackground.date), date),
                              SingleRecord(Record(kBackground, *n, kBackground.first), counts),
                              Int16Record(Record(kBackground, *n, kBackground.second), time),
                              CountWrite(*n)};
}

std::optional<HistoryError> AppendEfficiencyHistory(const QDir& home, const QString& name,
                                                    const QString& date, float efficiency) {
    return Append(EfficiencyHistoryPath(home, name), [&](std::int16_t count) {
        return EfficiencyAppendWrites(count, date, efficiency);
    });
}

std::optional<HistoryError> AppendBackgroundHistory(const QDir& home, const QString& name,
                                                    const QString& date, float counts,
                                                    std::int16_t time) {
    return Append(BackgroundHistoryPath(home, name), [&](std::int16_t count) {
        return BackgroundAppendWrites(count, date, counts, time);
    });
}

// The decoder does not check which kind of history it is given, so the path must match the layout,
// here and in ReadBackgroundHistory.
HistoryRead ReadEfficiencyHistory(const QString& path) {
    return Read(path, kEfficiency);
}

HistoryRead ReadBackgroundHistory(const QString& path) {
    return Read(path, kBackground);
}

}  // namespace kaven

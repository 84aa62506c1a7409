#pragma once

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace kaven {

// The efficiency and background histories of a chamber: files of 128-byte
// records, record 1 holding the entry count. Efficiency entry j: date in
// record 20j-17, efficiency in 20j-2. Background entry j: date in 24j-21,
// counts in 24j-6, time in 24j-2. Every value sits at the start of its record.
inline constexpr qint64 kHistoryRecordSize = 128;

struct HistoryEntry {
    QString Date;           // 16 characters, blank padded
    float Value = 0;        // what the graphs show: the efficiency when above 0, else 0;
                            // for a background the count rate counts / time, or 0
    float Stored = 0;       // the efficiency or the background counts as stored
    std::int16_t Time = 0;  // background time, s; 0 in an efficiency history
};

struct HistoryContent {
    QList<HistoryEntry> entries;  // the entries the file holds completely
    int declaredCount = 0;        // the count in record 1
    bool truncated() const { return declaredCount > entries.size(); }
};

// Read only as far as `bytes` reach, however large the count.
HistoryContent DecodeEfficiencyHistory(const QByteArray& bytes);
HistoryContent DecodeBackgroundHistory(const QByteArray& bytes);

// One piece of an append: bytes for a byte offset of the file.
struct RecordWrite {
    qint64 offset = 0;
    QByteArray bytes;
};

// The writes that append entry count+1, in the order they must reach the
// file: the entry's records (whole records, zeros behind the value) first,
// the new count last, so an append cut short leaves the old history
// readable. Nothing when the count is already 32767 or below 0.
std::optional<QList<RecordWrite>> EfficiencyAppendWrites(std::int16_t count, const QString& date,
                                                         float efficiency);
std::optional<QList<RecordWrite>> BackgroundAppendWrites(std::int16_t count, const QString& date,
                                                         float counts, std::int16_t time);

struct HistoryError {
    enum Kind {
        Overflow,    // the history already holds 32767 entries
        Damaged,     // its count is below 0
        UnsafeName,  // the chamber's name would lead out of the history folder
        File,        // the file could not be opened or written
    };
    Kind kind;
    QString description;
};

// Appends one entry to a chamber's history in the program folder; a missing
// history is created. The date is cut or padded to 16 characters. A name that
// ChamberNameProblem refuses opens no file.
std::optional<HistoryError> AppendEfficiencyHistory(const QDir& home, const QString& name,
                                                    const QString& date, float efficiency);
std::optional<HistoryError> AppendBackgroundHistory(const QDir& home, const QString& name,
                                                    const QString& date, float counts,
                                                    std::int16_t time);

struct HistoryRead {
    QList<HistoryEntry> entries;  // every entry read completely
    QString error;                // why the reading stopped early, for the operator
};

// A history file read for its graph: a missing or empty file has no entries
// and no error; a file that ends before its count is reached gives the
// entries before that point and says so.
HistoryRead ReadEfficiencyHistory(const QString& path);
HistoryRead ReadBackgroundHistory(const QString& path);

}  // namespace kaven

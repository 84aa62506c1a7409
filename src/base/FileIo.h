#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QList>
#include <QString>

#include <optional>

namespace kaven {

struct FileContent {
    bool ok = false;
    QByteArray bytes;
    QString error;  // why it could not be read, in the system's words
};

// Reads a whole file. A file larger than `limit` bytes is refused, so a reader
// handed the wrong file never takes the machine's memory; so is anything that
// is not a regular file (a pipe or a device would be waited on for ever).
FileContent ReadWholeFile(const QString& path, qint64 limit = 64 * 1024 * 1024);

// Why `path` must not be opened as a data file: it exists and is not a
// regular file. Empty for a regular file and for a missing one.
std::optional<QString> NotARegularFile(const QString& path);

struct SaveFailure {
    bool noSpace = false;  // the disk or the user's quota is full
    QString reason;        // for the operator
};

// Replaces the file with `bytes` as one step: the new content is written to a
// temporary file beside it, every byte of it checked to have reached the disk,
// and only then renamed over the old one, so a failure, a full disk or a crash
// leaves either the old file or the new one, never a mixture. The folder is
// synced after the rename: a save reported done survives a power cut. A file without
// any write permission counts as read-only and is refused, as is a target that
// is not a regular file.
std::optional<SaveFailure> SaveFileAtomically(const QString& path, const QByteArray& bytes);

// Writes `bytes` into the open `file` and makes sure they reached the disk, not
// only the system's cache (a full disk or quota may show itself only there).
std::optional<SaveFailure> WriteThrough(QFileDevice& file, const QString& path,
                                        const QByteArray& bytes);

// The same, with only the reason of a failure.
std::optional<QString> WriteFileAtomically(const QString& path, const QByteArray& bytes);

// Keeps `previous`, the content a file held before a save, as the file's one
// previous version beside it ("NAME.bak"), replacing the version kept before.
std::optional<SaveFailure> KeepPreviousVersion(const QString& path, const QByteArray& previous);

// The operator's text for a file that could not be saved for want of space.
QString NoSpaceText(const QString& path);

// True when the error number of a failed write means a full disk or quota.
bool IsNoSpaceError(int errorNumber);

// Lines of a text file. Lines end with CR LF; a lone LF is accepted too, and
// a last line without an ending counts. The endings are not part of the lines.
QList<QByteArray> SplitLines(const QByteArray& bytes);

// The lines joined, each one ended by CR LF.
QByteArray JoinCrLf(const QList<QByteArray>& lines);

}  // namespace kaven

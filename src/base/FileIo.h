#pragma once

#include <QByteArray>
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
// handed the wrong file never takes the machine's memory.
FileContent ReadWholeFile(const QString& path, qint64 limit = 64 * 1024 * 1024);

// Replaces the file with `bytes` as one step: the new content is written to a
// temporary file beside it and renamed over the old one, so a failure or a
// crash leaves either the old file or the new one, never a mixture. A file
// without any write permission counts as read-only and is refused. Returns the
// reason on failure.
std::optional<QString> WriteFileAtomically(const QString& path, const QByteArray& bytes);

// Lines of a text file. Lines end with CR LF; a lone LF is accepted too, and
// a last line without an ending counts. The endings are not part of the lines.
QList<QByteArray> SplitLines(const QByteArray& bytes);

// The lines joined, each one ended by CR LF.
QByteArray JoinCrLf(const QList<QByteArray>& lines);

}  // namespace kaven

#include "base/FileIo.h"

#include "base/SystemErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace kaven {

FileContent ReadWholeFile(const QString& path, qint64 limit) {
    FileContent content;
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        content.error = SystemErrorText(file.error(), errno);
        return content;
    }
    if (file.size() > limit) {
        content.error = FileTooLargeText();
        return content;
    }
    errno = 0;
    content.bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        content.error = SystemErrorText(file.error(), errno);
        return content;
    }
    content.ok = true;
    return content;
}

std::optional<QString> WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    // The permission bits, not access(): the administrator may write anything,
    // yet a file that nobody may write is meant to stay as it is.
    constexpr auto anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (info.exists() && (!info.isWritable() || (info.permissions() & anyWrite) == 0)) {
        return FileReadOnlyText();
    }
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        return SystemErrorText(file.error(), errno);
    }
    if (file.write(bytes) != bytes.size()) {
        const QString error = SystemErrorText(file.error(), errno);
        file.cancelWriting();
        return error;
    }
    if (!file.commit()) {
        return SystemErrorText(file.error(), errno);
    }
    return std::nullopt;
}

QList<QByteArray> SplitLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) {
            end = bytes.size();
        }
        QByteArray line = bytes.mid(start, end - start);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        lines.append(line);
        start = end + 1;
    }
    return lines;
}

QByteArray JoinCrLf(const QList<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace kaven

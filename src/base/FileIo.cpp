#include "base/FileIo.h"

#include "base/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#endif

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// What the system said of a failed write: a full disk is told in the lab's
// words with the file's name, anything else in the system's.
SaveFailure WriteFailure(const QString& path, int errorNumber, QFileDevice::FileError error,
                         const QString& systemText) {
    if (IsNoSpaceError(errorNumber) || error == QFileDevice::ResourceError) {
        return {true, NoSpaceText(path)};
    }
    // Qt has no words for a failure it did not see itself (it would say
    // "Unknown error"): the operator still learns which file was not saved.
    if (error == QFileDevice::NoError || error == QFileDevice::UnspecifiedError) {
        return {false, u"Soubor %1 se nepodařilo zapsat."_s.arg(QDir::toNativeSeparators(path))};
    }
    return {false, systemText};
}

// Makes sure the bytes written so far are on the disk. Returns the error
// number of a failure; a device that cannot sync (a pipe, a read-only mount
// of a file written before) is no failure.
int SyncToDisk(QFileDevice& file) {
#ifdef Q_OS_UNIX
    const int handle = file.handle();
    if (handle >= 0 && ::fsync(handle) != 0 && errno != EINVAL && errno != EROFS) {
        return errno;
    }
#elif defined(Q_OS_WIN)
    const int handle = file.handle();
    const intptr_t system = handle >= 0 ? _get_osfhandle(handle) : -1;
    if (system != -1 && !FlushFileBuffers(reinterpret_cast<HANDLE>(system))) {
        const DWORD error = GetLastError();
        if (error != ERROR_INVALID_HANDLE && error != ERROR_INVALID_FUNCTION) {
            const int code = LastErrorCode();
            return code != 0 ? code : EIO;
        }
    }
#else
    static_cast<void>(file);
#endif
    return 0;
}

// Makes the folder's entries durable: after a rename only the folder's own
// sync makes sure a power cut cannot bring the old file back. A file system
// that cannot sync a folder is no failure.
int SyncFolderOf(const QString& path) {
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) {
        return 0;
    }
    const int result = ::fsync(handle) == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
    ::close(handle);
    return result;
#else
    static_cast<void>(path);
    return 0;
#endif
}

}  // namespace

bool IsNoSpaceError(int errorNumber) {
    if (errorNumber == ENOSPC) {
        return true;
    }
#ifdef EDQUOT
    if (errorNumber == EDQUOT) {
        return true;
    }
#endif
    return false;
}

QString NoSpaceText(const QString& path) {
    return u"Na disku není místo pro soubor %1. Soubor nebyl uložen, jeho dosavadní obsah zůstal beze změny."_s
        .arg(QDir::toNativeSeparators(path));
}

std::optional<QString> NotARegularFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || info.isFile()) {
        return std::nullopt;
    }
    if (info.isDir()) {
        return u"%1 je složka, ne soubor."_s.arg(QDir::toNativeSeparators(path));
    }
    return u"%1 není obyčejný soubor (je to roura nebo zařízení)."_s.arg(
        QDir::toNativeSeparators(path));
}

FileContent ReadWholeFile(const QString& path, qint64 limit) {
    FileContent content;
    if (auto refused = NotARegularFile(path)) {
        content.error = *refused;
        return content;
    }
    QFile file(path);
    ClearLastErrorCode();
    if (!file.open(QIODevice::ReadOnly)) {
        content.error = SystemErrorText(file.error(), LastErrorCode());
        return content;
    }
    if (file.isSequential()) {
        content.error = NotARegularFile(path).value_or(SystemErrorText(file.error(), 0));
        return content;
    }
    if (file.size() > limit) {
        content.error = FileTooLargeText();
        return content;
    }
    ClearLastErrorCode();
    content.bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        content.error = SystemErrorText(file.error(), LastErrorCode());
        return content;
    }
    content.ok = true;
    return content;
}

std::optional<SaveFailure> SaveFileAtomically(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (auto refused = NotARegularFile(path)) {
        return SaveFailure{false, *refused};
    }
    // The permission bits, not access(): the administrator may write anything,
    // yet a file that nobody may write is meant to stay as it is.
    constexpr auto anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (info.exists() && (!info.isWritable() || (info.permissions() & anyWrite) == 0)) {
        return SaveFailure{false, FileReadOnlyText()};
    }
    QSaveFile file(path);
    ClearLastErrorCode();
    if (!file.open(QIODevice::WriteOnly)) {
        return WriteFailure(path, LastErrorCode(), file.error(), SystemErrorText(file.error(), LastErrorCode()));
    }
    if (auto failure = WriteThrough(file, path, bytes)) {
        file.cancelWriting();
        return failure;
    }
    if (!file.commit()) {
        return WriteFailure(path, LastErrorCode(), file.error(), SystemErrorText(file.error(), LastErrorCode()));
    }
    if (const int errorNumber = SyncFolderOf(path); errorNumber != 0) {
        // The new content is in place, but the disk did not confirm it: a
        // power cut now could still bring back the old one.
        return SaveFailure{
            false, u"Soubor %1 je zapsán, ale disk nepotvrdil jeho uložení (%2). Po výpadku "
                   "proudu by se mohl vrátit k dřívější verzi; uložte jej znovu."_s.arg(
                       QDir::toNativeSeparators(path),
                       SystemErrorText(QFileDevice::WriteError, errorNumber))};
    }
    return std::nullopt;
}

std::optional<SaveFailure> WriteThrough(QFileDevice& file, const QString& path,
                                        const QByteArray& bytes) {
    // A buffered write only fills memory; the bytes meet the disk at the
    // flush, and a save that trusted the write alone would rename a short
    // file over the old one without saying so.
    ClearLastErrorCode();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const int errorNumber = written ? SyncToDisk(file) : LastErrorCode();
    if (written && errorNumber == 0) {
        return std::nullopt;
    }
    return WriteFailure(path, errorNumber, file.error(), SystemErrorText(file.error(), errorNumber));
}

std::optional<QString> WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    if (auto failure = SaveFileAtomically(path, bytes)) {
        return failure->reason;
    }
    return std::nullopt;
}

std::optional<SaveFailure> KeepPreviousVersion(const QString& path, const QByteArray& previous) {
    return SaveFileAtomically(path + u".bak"_s, previous);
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

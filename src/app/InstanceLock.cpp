/*
 * Lets one program at a time work in a folder, by holding a lock on a file there. On Unix the lock
 * is an flock on an open handle, so the system drops it when the holder dies, and a file left
 * behind blocks nobody; elsewhere QLockFile does the work. The text in the file is only a note of
 * who holds it, used for messages. TryAcquire records why it failed or what it took over, and
 * Refusal turns the failure into a sentence for the user.
 */
#include "app/InstanceLock.h"

#include "base/SystemErrorText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

#include <optional>

#ifdef Q_OS_UNIX
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

const QString kLockFileName = u"kaven.lock"_s;

// What a lock file says of its holder: process number, program, computer,
// one a line. Garbage gives nothing.
struct Holder {
    qint64 pid = 0;
    QString application;
    QString host;
};

// The computer is named only when it is another one: process 412 on this machine gives "proces
// 412", on lab2 "proces 412 na počítači lab2".
QString DescribeHolder(const Holder& holder) {
    QString text = u"proces %1"_s.arg(QString::number(holder.pid));
    if (!holder.host.isEmpty() && holder.host != QSysInfo::machineHostName()) {
        text += u" na počítači %1"_s.arg(holder.host);
    }
    return text;
}

}  // namespace

// Only works out the path; the disk is not touched until TryAcquire.
InstanceLock::InstanceLock(const QString& folder)
    : folder_(folder),
      path_(QDir(folder).filePath(kLockFileName))
#ifndef Q_OS_UNIX
      ,
      lock_(path_)
#endif
{
#ifndef Q_OS_UNIX
    // With zero, the age of the lock file does not count; by default QLockFile may treat a lock
    // older than 30 s as stale, and a program holds this one for as long as it runs.
    lock_.setStaleLockTime(0);
#endif
}

InstanceLock::~InstanceLock() { Release(); }

#ifdef Q_OS_UNIX

namespace {

// Only the process number is required. "412\nkaven\nlab2\n" gives all three fields; "412" alone
// gives a holder with empty names, since value() returns an empty array for a missing line. Empty
// text, "abc" or "0" gives nothing. The names are cut to 80 characters to keep a damaged file from
// flooding the message.
std::optional<Holder> ParseHolder(const QByteArray& bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    bool ok = false;
    Holder holder;
    holder.pid = lines.value(0).trimmed().toLongLong(&ok);
    if (!ok || holder.pid <= 0) {
        return std::nullopt;
    }
    holder.application = QString::fromUtf8(lines.value(1).trimmed()).left(80);
    holder.host = QString::fromUtf8(lines.value(2).trimmed()).left(80);
    return holder;
}

// Writes the three lines in the order ParseHolder reads them; the two must change together.
QByteArray OwnHolderText() {
    const QString application =
        QCoreApplication::instance() != nullptr
            ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName()
            : u"KAVEN"_s;
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' + application.toUtf8() +
           '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
}

// Reads what a lock file holds, a few hundred bytes at most.
QByteArray ReadHolderText(int handle) {
    QByteArray bytes(256, '\0');
    // Reads from offset 0 whatever the handle's position. A failed read gives an empty array,
    // which ParseHolder rejects.
    const ssize_t n = ::pread(handle, bytes.data(), static_cast<size_t>(bytes.size()), 0);
    bytes.resize(n > 0 ? static_cast<qsizetype>(n) : 0);
    return bytes;
}

}  // namespace

// Each round clears away anything that is not a regular file, opens or creates the file, locks it,
// and checks that the name still leads to it. A race with another program starts a new round; a
// real refusal returns at once. Calling it while the lock is held changes nothing and returns
// true.
bool InstanceLock::TryAcquire() {
    if (handle_ >= 0) {
        return true;
    }
    problem_ = Problem::None;
    takenOver_.clear();
    holder_.clear();
    reason_.clear();
    const QByteArray path = QFile::encodeName(path_);
    // A few rounds at most: another program may remove its lock between our
    // open and our lock, and then the file we hold is no longer the lock.
    for (int attempt = 0; attempt < 5; ++attempt) {
        struct stat entry {};
        // lstat looks at a link itself, not at its target, so a link is recognised and only the
        // link is removed.
        if (::lstat(path.constData(), &entry) == 0 && !S_ISREG(entry.st_mode)) {
            // Nothing but a regular file is ever opened as the lock: a pipe
            // would be waited on for ever. A link, pipe or device in its place
            // holds nothing of ours and is removed; an empty folder too.
            QString what;
            if (S_ISDIR(entry.st_mode)) {
                // rmdir takes away an empty folder only, so a folder with contents is left
                // untouched.
                if (::rmdir(path.constData()) != 0) {
                    problem_ = Problem::NotAFile;
                    return false;
                }
                what = u"prázdná složka"_s;
            } else {
                what = S_ISLNK(entry.st_mode)    ? u"odkaz"_s
                       : S_ISFIFO(entry.st_mode) ? u"roura"_s
                                                 : u"zvláštní soubor"_s;
                // ENOENT means another program has removed it already, which is just as good.
                if (::unlink(path.constData()) != 0 && errno != ENOENT) {
                    const int error = errno;
                    problem_ = error == EROFS || error == EACCES || error == EPERM
                                   ? Problem::ReadOnly
                                   : Problem::Failed;
                    reason_ = SystemErrorText(QFileDevice::RemoveError, error);
                    return false;
                }
            }
            takenOver_ = u"místo zámku byla %1, odstraněna"_s.arg(what);
        }
        // Asked again because the object seen above may have been removed since, and open with
        // O_CREAT does not tell whether it created the file.
        const bool existed = ::lstat(path.constData(), &entry) == 0;
        // The checks above can be outdated by now, so the flags guard the open itself: O_NOFOLLOW
        // refuses a link with ELOOP and O_NONBLOCK keeps a pipe from stalling it. O_CLOEXEC keeps
        // a started program from inheriting the handle, which would hold the lock after this one
        // has ended.
        const int handle = ::open(path.constData(),
                                  O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
        if (handle < 0) {
            const int error = errno;
            if (error == ELOOP || error == EISDIR || error == ENXIO) {
                continue;  // replaced by something else meanwhile: look again
            }
            problem_ = error == EROFS || error == EACCES || error == EPERM ? Problem::ReadOnly
                                                                           : Problem::Failed;
            reason_ = SystemErrorText(QFileDevice::OpenError, error);
            return false;
        }
        struct stat opened {};
        if (::fstat(handle, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(handle);
            continue;
        }
        if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
            // Saved first, as reading the note and closing the handle may overwrite errno.
            const int error = errno;
            // flock does not stop others from reading, so the holder's note is readable without
            // the lock. If it is empty or garbled, holder_ stays empty and Refusal uses its
            // sentence without a name.
            const auto holder = ParseHolder(ReadHolderText(handle));
            ::close(handle);
            if (error == EWOULDBLOCK) {
                problem_ = Problem::HeldByOther;
                holder_ = holder ? (holder->application.isEmpty() ? u"KAVEN"_s
                                                                  : holder->application) +
                                       u", "_s + DescribeHolder(*holder)
                                 : QString();
            } else {
                problem_ = Problem::Failed;
                reason_ = SystemErrorText(QFileDevice::OpenError, error);
            }
            return false;
        }
        // Locked; but the file must still be the one of that name.
        struct stat now {};
        // Say we opened the file while its holder was releasing it: the holder unlinks it, we lock
        // the nameless file, and a third program creates and locks a new one. Both would believe
        // they hold the folder; comparing inode and device shows the difference.
        if (::lstat(path.constData(), &now) != 0 || now.st_ino != opened.st_ino ||
            now.st_dev != opened.st_dev) {
            ::close(handle);
            continue;
        }
        // A message about a removed link, pipe or folder is kept rather than overwritten.
        if (existed && takenOver_.isEmpty()) {
            // Nobody holds it: whatever it says, its program has ended.
            const auto holder = ParseHolder(ReadHolderText(handle));
            takenOver_ = opened.st_size == 0
                             ? u"prázdný zámek (zápis přerušený pádem nebo výpadkem proudu)"_s
                         : holder ? u"zámek programu %1 (%2), který již neběží"_s.arg(
                                        holder->application.isEmpty() ? u"KAVEN"_s
                                                                      : holder->application,
                                        DescribeHolder(*holder))
                                  : u"nečitelný zámek"_s;
        }
        const QByteArray own = OwnHolderText();
        // Emptied before writing, so a shorter note does not leave the tail of a longer one behind
        // it.
        if (::ftruncate(handle, 0) != 0 ||
            ::pwrite(handle, own.constData(), static_cast<size_t>(own.size()), 0) != own.size()) {
            // The lock holds all the same; only its note of who holds it is missing.
        }
        // The lock lives as long as this handle is open; Release closes it.
        handle_ = handle;
        return true;
    }
    problem_ = Problem::NotAFile;
    return false;
}

// A program that opened the file before the unlink can still lock it afterwards; the inode check
// in TryAcquire then sends it into another round.
void InstanceLock::Release() {
    if (handle_ < 0) {
        return;
    }
    // Removed while still held, so no other program locks a file that is
    // about to disappear.
    ::unlink(QFile::encodeName(path_).constData());
    ::close(handle_);
    handle_ = -1;
}

#else

bool InstanceLock::TryAcquire() {
    problem_ = Problem::None;
    takenOver_.clear();
    // Zero means no waiting: a held lock is reported at once.
    if (lock_.tryLock(0)) {
        return true;
    }
    switch (lock_.error()) {
        case QLockFile::LockFailedError: {
            problem_ = Problem::HeldByOther;
            qint64 pid = 0;
            QString host;
            QString application;
            if (lock_.getLockInfo(&pid, &host, &application)) {
                holder_ = (application.isEmpty() ? u"KAVEN"_s : application) + u", "_s +
                          DescribeHolder({pid, application, host});
            }
            break;
        }
        case QLockFile::PermissionError:
            problem_ = Problem::ReadOnly;
            break;
        default:
            problem_ = Problem::Failed;
            break;
    }
    return false;
}

void InstanceLock::Release() { lock_.unlock(); }

#endif

// Describes the outcome of the last TryAcquire; empty when there was no problem.
QString InstanceLock::Refusal() const {
    const QString folder = QDir::toNativeSeparators(folder_);
    const QString file = QDir::toNativeSeparators(path_);
    switch (problem_) {
        case Problem::None:
            return QString();
        case Problem::HeldByOther:
            if (!holder_.isEmpty()) {
                // Both places are filled in one pass, so a "%2" inside the folder's name is not
                // taken for a placeholder.
                return u"Složku %1 právě používá jiný program (%2). Počkejte, až skončí."_s.arg(
                    folder, holder_);
            }
            return u"Složku %1 právě používá jiný program. Počkejte, až skončí."_s.arg(folder);
        case Problem::ReadOnly:
            return u"Do složky %1 nelze zapisovat (je jen pro čtení): zámek %2 nelze vytvořit."_s
                .arg(folder, file);
        case Problem::NotAFile:
            return u"Místo zámku %1 je složka, která není prázdná. Přesuňte ji jinam nebo ji "
                   u"přejmenujte a program spusťte znovu."_s.arg(file);
        case Problem::Failed:
            break;
    }
    return u"Zámek %1 nelze vytvořit ani otevřít (%2). Zkontrolujte, zda lze do složky %3 "
           u"zapisovat, a program spusťte znovu."_s.arg(file, reason_, folder);
}

}  // namespace kaven

/*
 * Keeps a QLockFile in the program folder and turns its last error into a Czech sentence for the
 * operator. Refusal() reads what the latest TryAcquire() left behind, so it is empty before the
 * first attempt and after a successful one.
 */
#include "app/InstanceLock.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

const QString kLockFileName = u"kaven.lock"_s;

}  // namespace

InstanceLock::InstanceLock(const QString& folder)
    : folder_(folder), lock_(QDir(folder).filePath(kLockFileName)) {
    // Zero turns off expiry by age, which would otherwise let another program take the lock from a
    // session running for hours. A lock whose process has ended is still recognised.
    lock_.setStaleLockTime(0);
}

// A timeout of 0 makes one attempt and returns at once.
bool InstanceLock::TryAcquire() { return lock_.tryLock(0); }

void InstanceLock::Release() { lock_.unlock(); }

QString InstanceLock::Refusal() const {
    const QString folder = QDir::toNativeSeparators(folder_);
    const QString file = QDir::toNativeSeparators(lock_.fileName());
    switch (lock_.error()) {
        case QLockFile::NoError:
            return QString();
        case QLockFile::LockFailedError: {
            qint64 pid = 0;
            QString host;
            QString application;
            // The holder may let go between the failed attempt and this read; the text without a
            // name covers that.
            if (lock_.getLockInfo(&pid, &host, &application)) {
                return u"Složku %1 právě používá jiný program (%2, proces %3). Počkejte, až "
                       u"skončí."_s.arg(folder, application.isEmpty() ? u"KAVEN"_s : application,
                                        QString::number(pid));
            }
            return u"Složku %1 právě používá jiný program. Počkejte, až skončí."_s.arg(folder);
        }
        case QLockFile::PermissionError:
            return u"Do složky %1 nelze zapisovat (je jen pro čtení): zámek %2 nelze vytvořit."_s
                .arg(folder, file);
        case QLockFile::UnknownError:
            break;
    }
    return u"Zámek %1 nelze přečíst ani vytvořit. Neběží-li program KAVEN ani kaven-cli, "
           u"zámek smažte."_s.arg(file);
}

}  // namespace kaven

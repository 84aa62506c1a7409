#include "app/InstanceLock.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kaven {

InstanceLock::InstanceLock(const QString& folder) : lock_(QDir(folder).filePath(u"kaven.lock"_s)) {
    lock_.setStaleLockTime(0);
}

bool InstanceLock::TryAcquire() { return lock_.tryLock(0); }

void InstanceLock::Release() { lock_.unlock(); }

}  // namespace kaven

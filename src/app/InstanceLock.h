#pragma once

#include <QLockFile>
#include <QString>

namespace kaven {

// One running program per program folder. The lock is a file in the folder;
// a lock left behind by a killed program is recognised and taken over. The
// program and those commands of kaven-cli that use the instrument or write
// into the folder take the same lock.
class InstanceLock {
public:
    explicit InstanceLock(const QString& folder);
    // False when the folder could not be locked: another running program
    // holds it, or the lock file cannot be written or read.
    bool TryAcquire();
    void Release();

    // Whether the last TryAcquire failed because another program holds the
    // folder (and not because the lock cannot be written or read).
    bool HeldByOther() const { return lock_.error() == QLockFile::LockFailedError; }
    // Why the last TryAcquire failed, for the operator.
    QString Refusal() const;

private:
    QString folder_;
    QLockFile lock_;
};

}  // namespace kaven

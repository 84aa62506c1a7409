#pragma once

#include <QString>

#ifndef Q_OS_UNIX
#include <QLockFile>
#endif

namespace kaven {

// One running program per program folder. The lock is the file "kaven.lock"
// in the folder, held with the system's advisory lock for as long as the
// program runs: the system lets it go when the program ends in any way, so
// what the file holds never blocks a start. A lock file that no running
// program holds (left by a killed program or a power cut, empty, garbled,
// naming a process of another computer) is taken over, and so is anything
// else of that name that cannot be a lock (a pipe, a link, an empty folder);
// TakenOver() says what was found. The program and those commands of kaven-cli
// that use the instrument or write into the folder take the same lock.
class InstanceLock {
public:
    explicit InstanceLock(const QString& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Never waits. False when the folder could not be locked: another running
    // program holds it, or the lock file cannot be made.
    bool TryAcquire();
    void Release();

    // Whether the last TryAcquire failed because another program holds the
    // folder (and not because the lock cannot be written or read).
    bool HeldByOther() const { return problem_ == Problem::HeldByOther; }
    // Why the last TryAcquire failed, for the operator, with the way out.
    QString Refusal() const;
    // What the last successful TryAcquire took over, for the journal; empty
    // when the folder had no lock.
    QString TakenOver() const { return takenOver_; }

private:
    enum class Problem { None, HeldByOther, ReadOnly, NotAFile, Failed };
    QString folder_;
    QString path_;
    Problem problem_ = Problem::None;
    QString holder_;  // who holds it, as the lock file says
    QString reason_;  // the system's words for a failure
    QString takenOver_;
#ifdef Q_OS_UNIX
    int handle_ = -1;
#else
    QLockFile lock_;
#endif
};

}  // namespace kaven

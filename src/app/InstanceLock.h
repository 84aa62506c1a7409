#pragma once

#include <QLockFile>
#include <QString>

namespace kaven {

// One running program per program folder. The lock is a file in the folder;
// a lock left behind by a killed program is recognised and taken over.
class InstanceLock {
public:
    explicit InstanceLock(const QString& folder);
    // False when another running program holds the folder.
    bool TryAcquire();
    void Release();

private:
    QLockFile lock_;
};

}  // namespace kaven

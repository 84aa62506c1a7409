#pragma once

#include <QByteArray>

namespace kaven {

// The installation's service password as the program keeps it: a salt and a
// salted, iterated SHA-256 digest, never the password itself.
struct ServicePasswordSetting {
    QByteArray salt;
    QByteArray digest;
};

// What the operator typed last in either service password field, kept only as
// its digest; the service functions are open while it matches the setting.
struct ServiceAccess {
    ServicePasswordSetting setting;
    QByteArray enteredDigest;
};

}  // namespace kaven

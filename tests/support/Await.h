#pragma once

#include <QElapsedTimer>
#include <QThread>

#include <functional>

namespace kaven {

// Waits until `condition` holds, looking every 20 ms, at most `boundMs`;
// whether it came to hold. For what another process does (a file it
// writes, a line it prints, a byte it sends): a test's own program waits
// through its clock.
inline bool Await(const std::function<bool()>& condition, int boundMs) {
    QElapsedTimer bound;
    bound.start();
    while (!condition()) {
        if (bound.elapsed() > boundMs) {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

}  // namespace kaven

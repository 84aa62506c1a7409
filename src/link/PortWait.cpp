/*
 * Waits by testing the condition first, then the deadline, then pumping one slice, so a condition
 * already met wins over a deadline already past.
 */
#include "link/PortWait.h"

#include "app/Clock.h"

#include <algorithm>

namespace kaven {

bool PumpUntil(Clock& clock, qint64 deadlineMs, const std::function<bool()>& done, int sliceMs) {
    for (;;) {
        if (done()) {
            return true;
        }
        const qint64 left = deadlineMs - clock.MonotonicMs();
        if (left < 0) {
            return false;
        }
        clock.Pump(static_cast<int>(std::min<qint64>(sliceMs, std::max<qint64>(left, 1))));
    }
}

}  // namespace kaven

#pragma once

#include <QDateTime>

namespace kaven {

// Time as the program sees it. Every wait of the program is a loop of Pump()
// with an exit test; nothing else sleeps or reads the system clock, so tests
// can run an hour of measuring in milliseconds.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall time, for cell texts and file dates.
    virtual QDateTime Now() const = 0;
    // A monotonic time in milliseconds, for waits and timeouts.
    virtual qint64 MonotonicMs() const = 0;
    // Lets the user interface breathe: processes pending events, waiting for
    // new ones at most `maxMs` milliseconds without using the processor.
    virtual void Pump(int maxMs) = 0;
};

}  // namespace kaven

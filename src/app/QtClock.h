#pragma once

#include "app/Clock.h"

#include <QElapsedTimer>

namespace kaven {

// The real clock. Pump() hands control to the event loop, which sleeps until
// an event arrives (bytes on the port, a click) or the bound runs out.
class QtClock final : public Clock {
public:
    QtClock();
    QDateTime Now() const override;
    qint64 MonotonicMs() const override;
    void Pump(int maxMs) override;

private:
    QElapsedTimer monotonic_;
};

}  // namespace kaven

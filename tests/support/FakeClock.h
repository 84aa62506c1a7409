#pragma once

#include "app/Clock.h"

#include <functional>

namespace kaven {

// A clock whose time moves only when the code under test pumps: every Pump()
// advances it by the bound asked for (at least 1 ms), then runs the hook, so
// that a simulated instrument can act between two looks at the port.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 14), QTime(9, 30)))
        : start_(std::move(start)) {}

    QDateTime Now() const override { return start_.addMSecs(elapsedMs_); }
    qint64 MonotonicMs() const override { return elapsedMs_; }
    void Pump(int maxMs) override {
        ++pumps;
        elapsedMs_ += maxMs > 0 ? maxMs : 1;
        if (onPump) {
            onPump();
        }
    }

    void Advance(qint64 ms) { elapsedMs_ += ms; }

    std::function<void()> onPump;
    int pumps = 0;

private:
    QDateTime start_;
    qint64 elapsedMs_ = 0;
};

}  // namespace kaven

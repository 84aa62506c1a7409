/*
 * Relays each transfer to the instrument model with the clock's current time; once the model
 * reports itself vanished, transfers fail and Open() is refused.
 */
#include "SimulatedPort.h"

#include "app/Clock.h"

namespace kaven::sim {

// Also clears open_, so IsOpen() stays true after the device vanishes until one of the calls below
// notices.
bool SimulatedPort::Gone() {
    if (model_.Vanished(clock_.MonotonicMs())) {
        open_ = false;
        return true;
    }
    return false;
}

bool SimulatedPort::Open() {
    if (Gone()) {
        return false;
    }
    open_ = true;
    ++opens_;
    return true;
}

bool SimulatedPort::Write(const QByteArray& bytes) {
    if (!open_ || Gone()) {
        return false;
    }
    written_ += bytes;
    model_.Receive(bytes, clock_.MonotonicMs());
    return true;
}

QByteArray SimulatedPort::ReadAll() {
    if (!open_ || Gone()) {
        return {};
    }
    return model_.TakeOutput(clock_.MonotonicMs());
}

int SimulatedPort::BytesWaiting() {
    if (!open_ || Gone()) {
        return 0;
    }
    return model_.OutputWaiting(clock_.MonotonicMs());
}

}  // namespace kaven::sim

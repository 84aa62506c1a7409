#pragma once

#include <QtGlobal>

#include <functional>

namespace kaven {

class Clock;

// Lets the interface breathe until `done()` holds or the monotonic clock
// reaches `deadlineMs`; true when it ended by `done()`. Each pass sleeps in the
// event loop for at most `sliceMs`, so a wait costs no processor time and
// every event (bytes on the port, a click on STOP) is handled at once.
bool PumpUntil(Clock& clock, qint64 deadlineMs, const std::function<bool()>& done,
               int sliceMs = 20);

}  // namespace kaven

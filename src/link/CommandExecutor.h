#pragma once

#include "link/CommandOutcome.h"

#include <QByteArray>

#include <cstdint>

namespace kaven {

struct Program;

// Sends one instrument command (CommandSet.h) with its handshake, waits for
// the reply, retries within seven frames in all and, for the start, waits out
// the measurement, and returns how it ended; it shows no box (the caller
// decides, see OutcomeNotice.h). `reply` receives what the instrument sent:
// for a transfer that is Done exactly the 1027-byte block (found behind any
// stale byte that came ahead of it), for the start the end-of-measurement
// data. `repeat` is the repeat a start belongs to, for the status line. A
// command issued while the operator's STOP is in force sends nothing
// (Stopped); without a configured port nothing is sent (NoInstrument).
CommandOutcome SendCommand(Program& program, int code, std::uint8_t high, std::uint8_t low,
                           QByteArray& reply, int repeat = 0);

}  // namespace kaven

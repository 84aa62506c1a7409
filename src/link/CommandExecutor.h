#pragma once

#include <QByteArray>

#include <cstdint>

namespace kaven {

struct Program;

// Sends one instrument command (CommandSet.h) with its handshake, waits for
// the reply, retries within seven frames in all and, for the start, waits out
// the measurement. `reply` receives what the instrument sent: the transfer
// block for the transfer, the end-of-measurement data for the start. Callers
// look at InstrumentState afterwards: 2 after a failure or a STOP, 4 when
// the instrument did not end the measurement, 0 after a transfer. A command
// issued while InstrumentState is 2 sends nothing; so does any command
// without a configured port.
void SendCommand(Program& program, int code, std::uint8_t high, std::uint8_t low,
                 QByteArray& reply);

}  // namespace kaven

#pragma once

namespace kaven {

struct Program;

// The attention handshake before every command frame: writes "U" up to five
// times, each followed by a wait of up to 0.3 s for exactly "U" back; after the
// third and the fourth unanswered one it sends the stop command. Returns 2
// when the instrument answered, 1 when it did not.
int Handshake(Program& program);

// Tells the instrument to stop: "U", "H", 0, 0 on the wire, no wait for a
// reply, InstrumentState 2 (which ends every wait and refuses further
// commands until a caller resets it).
void SendStop(Program& program);

// The link check at start-up and after the port settings change: up to five
// passes of a handshake and a stop frame, then the question whether to try
// again; drives the link indicators.
void CheckLink(Program& program);

// Waits `seconds` on the monotonic clock while the interface stays
// responsive; a STOP (InstrumentState 2) ends it early.
void WaitSeconds(Program& program, double seconds);

// Opens the port if it is closed. Bytes the system kept from while the port
// was closed belong to no command and are dropped.
void OpenPort(Program& program);

}  // namespace kaven

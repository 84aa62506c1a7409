#pragma once

#include <QString>

namespace kaven {

struct Program;
class SerialPort;

// The attention handshake before every command frame: writes "U" up to five
// times, each followed by a wait of up to 0.3 s for exactly "U" back; after the
// third and the fourth unanswered one it sends the stop command. Returns 2
// when the instrument answered, 1 when it did not or when the operator
// pressed STOP meanwhile (InstrumentState is then 2 and no frame follows).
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
// was closed belong to no command and are dropped. When the port cannot be
// opened for a reason the operator can mend (no right to the device, a
// refused device name), a box says so, once.
void OpenPort(Program& program);

// Watches the instrument's port for the rest of the program's life: when its
// device goes away while the port is open, the link-down indicators are
// shown with "Spojení s MCA bylo přerušeno."; the next command opens the
// port again.
void WatchForLostDevice(Program& program);
inline const QString kLinkLostText = QStringLiteral("Spojení s MCA bylo přerušeno.");

// Marks a command of the link as under way on the port for its lifetime
// (nested ones keep the outer mark): bytes that arrive meanwhile are kept
// for it, outside one they are dropped, and the manual panel takes no
// second command.
class LinkExchange {
public:
    explicit LinkExchange(SerialPort& port);
    ~LinkExchange();
    LinkExchange(const LinkExchange&) = delete;
    LinkExchange& operator=(const LinkExchange&) = delete;

private:
    SerialPort& port_;
    bool outer_;
};

}  // namespace kaven

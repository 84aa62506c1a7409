#pragma once

#include "link/CommandOutcome.h"

#include <QString>

namespace kaven {

struct Program;
class SerialPort;

// The attention handshake before every command frame: writes "U" up to five
// times, each followed by a wait of up to 0.3 s for exactly "U" back; after the
// third and the fourth unanswered one it sends the stop frame (which stops
// the instrument, not the program's work). Done when the instrument
// answered; NoAnswer when it did not, Stopped when the operator's STOP is in
// force, PortLost when the port cannot be used: no frame follows then.
CommandOutcome Handshake(Program& program);

// The operator's STOP: "U", "H", 0, 0 on the wire, no wait for a reply, and
// InstrumentState 2, which ends every wait and makes every further command
// refuse until ClearStop. PortLost when the frame could not be written.
CommandOutcome SendStop(Program& program);

// A START, a plateau scan or a command of the panel begins: a STOP of an
// earlier one is forgotten, so that it ends only what it was pressed in.
void ClearStop(Program& program);

// The link check at start-up and after the port settings change: up to five
// passes of a handshake and a stop frame; drives the link indicators. Done
// when the instrument answered the stop frame; NoAnswer or PortLost when the
// handshake failed, GaveUp when the stop frame stayed unanswered in every
// pass, Stopped after the operator's STOP, NoInstrument without a port.
// It asks and shows nothing: see CheckLinkAsking (OutcomeNotice.h).
CommandOutcome CheckLink(Program& program);

// Waits `seconds` on the monotonic clock while the interface stays
// responsive; a STOP (InstrumentState 2) ends it early (false then).
bool WaitSeconds(Program& program, double seconds);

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

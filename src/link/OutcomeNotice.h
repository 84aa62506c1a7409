#pragma once

#include "link/CommandOutcome.h"

namespace kaven {

struct Program;

// What the callers of the link (run driver, manual panel, port dialog,
// plateau scan, kaven-cli) tell the operator and the journal about an
// outcome. The link itself shows nothing.

// A failed command of code `code`: the box of its kind ("POZOR, TK0418
// neukončil měření, bylo ukončeno programem !" when the instrument did not
// end the measurement, "Nastala chyba při komunikaci s MCA..." with the
// command's label when it gave up or lost its port) and a journal line.
// Nothing for success, STOP and a failed handshake, whose status line
// already says "Nepřišla odpověď...".
void TellCommandFailure(Program& program, int code, CommandOutcome outcome);

// The link check with its boxes: "Komunikace s MCA nenavázána." when the
// handshake failed, the question whether to try again when the stop frame
// stayed unanswered; returns the check's last outcome.
CommandOutcome CheckLinkAsking(Program& program);

}  // namespace kaven

#pragma once

#include <QString>

namespace kaven {

// How an instrument command (the handshake, the stop, the link check, a
// command frame with its reply) ended. The executor has made its retries by
// the time it returns one: every failing outcome is final, and the caller
// decides what follows and what the operator is told.
enum class CommandOutcome {
    Done,          // carried out; a start: the measurement ended with the instrument's data
    NoInstrument,  // no port configured: nothing went out (simulated data)
    Stopped,       // the operator's STOP ended it, or was still in force when it began
    NotEnded,      // the instrument did not end the measurement in time (state 4)
    ReplyShort,    // the transfer block came short, every time it was asked for
    ReplyLong,     // more bytes than the transfer block, and no block among them
    ReplyGarbled,  // an answer that is not the command's, every time
    PortLost,      // the port failed or its device went away
    NoAnswer,      // the attention handshake found no instrument
    GaveUp,        // no reply at all to any of its frames
};

// Done, or nothing to do without an instrument: the caller goes on.
inline bool Succeeded(CommandOutcome outcome) {
    return outcome == CommandOutcome::Done || outcome == CommandOutcome::NoInstrument;
}

// The reason of a failing outcome in the operator's words, for the status
// line and the journal ("přístroj neukončil měření"); empty for success and STOP.
QString OutcomeReason(CommandOutcome outcome);

}  // namespace kaven

#pragma once

#include "link/PortDevice.h"

#include <QByteArray>
#include <QString>

namespace kaven {

// The instrument's commands by their code.
enum CommandCode : int {
    kSetHv1 = 1,
    kSetHv2 = 2,
    kSetTime = 3,
    kStart = 5,
    kTransfer = 7,
};

// The frame letter of a command: "L", "P", "T", "S" or "R".
char CommandLetter(int code);

// Reply bytes that end the wait for a command's answer, and how long one try
// waits: 1 s, for the transfer 4 s. On a line slower than 9600 bit/s 8n1 the
// transfer's frame and 1027-byte reply take longer than there; its
// timeout grows by that much, keeping the margin it has at 9600 bit/s.
int AwaitedReplyLength(int code);
int ReplyTimeoutMs(int code, const PortParameters& line = {});
// The same growth for the wait for the instrument's data after the
// counting time (30 s at 9600 bit/s and above).
int MeasurementGraceMs(const PortParameters& line = {});
// How long the line must stay quiet before a reply that arrives in pieces
// counts as whole: 40 ms, or four characters' time on a slow line.
int QuietMs(const PortParameters& line = {});

// Whether the instrument's answer to a command frame is the one expected:
// HV of track 1: "UL", "U" or "L"; track 2: "UP", "U" or "P"; time: "UT" or
// "T"; start: "S" alone, or "U" and "S" as its first two characters;
// transfer: at least 1027 bytes.
bool ReplyAccepted(int code, const QByteArray& reply);

// The label of a command in the give-up box.
QString CommandLabel(int code);

}  // namespace kaven

#pragma once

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

// Reply bytes that end the wait for a command's answer, and how long one try waits.
int AwaitedReplyLength(int code);
int ReplyTimeoutMs(int code);

// Whether the instrument's answer to a command frame is the one expected:
// HV of track 1: "UL", "U" or "L"; track 2: "UP", "U" or "P"; time: "UT" or
// "T"; start: "S" alone, or "U" and "S" as its first two characters;
// transfer: at least 1027 bytes.
bool ReplyAccepted(int code, const QByteArray& reply);

// The label of a command in the give-up box.
QString CommandLabel(int code);

}  // namespace kaven

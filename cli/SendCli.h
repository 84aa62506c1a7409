#pragma once

#include <QStringList>

namespace kaven {

struct Program;

// "send hv1 V | hv2 V | time S | start [S] | transfer | stop | check": one
// instrument command as the manual panel sends it, on the port of the
// settings. Returns the exit code: 0 done, 2 bad usage, 3 the command failed.
int RunSendCommand(Program& program, const QStringList& arguments);

}  // namespace kaven

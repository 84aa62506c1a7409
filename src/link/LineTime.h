#pragma once

namespace kaven {

struct Program;

// Bytes of one command on the line: the attention byte and its echo, the
// three-byte frame and the one-byte answer.
inline constexpr int kCommandLineBytes = 1 + 1 + 3 + 1;

// Seconds one byte takes on the line at the port's speed and framing; none
// without an instrument, where no command goes out.
double ByteSeconds(const Program& program);

}  // namespace kaven

#pragma once

#include <QByteArray>

#include <cstdint>
#include <utility>

namespace kaven {

struct Program;

inline constexpr int kTransferReplyLength = 1027;

// A parameter word as the two bytes of a command frame, high byte first: the
// value taken to the nearest integer (halves to even) and held to 0..65535.
// 650 -> 0x02 0x8A, 3600 -> 0x0E 0x10.
std::pair<std::uint8_t, std::uint8_t> EncodeWord(double value);

// The transfer reply turned into the program's raw spectra and, for
// `step` > 0, the counting-window sums of both tracks in RoiSums[step].
// With an instrument only a reply of exactly 1027 bytes is taken (byte 1 is
// the echo, then 512 counts high byte first); anything else leaves the spectra
// as they were and gives zero sums. Without an instrument (port 0) every count
// is a random number from 1 to 100, whatever the reply.
void DecodeTransfer(Program& program, const QByteArray& reply, int step);

// The sums of both tracks over the counting windows chosen by RoiMode
// (1 measurement, 2 plateau, else the whole spectrum) in the raw spectra.
std::pair<std::int64_t, std::int64_t> WindowSums(const Program& program);

}  // namespace kaven

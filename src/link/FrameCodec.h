#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <utility>

namespace kaven {

struct Program;

inline constexpr int kTransferReplyLength = 1027;

// A parameter word as the two bytes of a command frame, high byte first: the
// value taken to the nearest integer (halves to even) and held to 0..65535.
// 650 -> 0x02 0x8A, 3600 -> 0x0E 0x10.
std::pair<std::uint8_t, std::uint8_t> EncodeWord(double value);

// The counting-window sums of both tracks from one transfer.
using WindowSumPair = std::pair<std::int64_t, std::int64_t>;

// The transfer reply turned into the program's raw spectra; the
// counting-window sums of both tracks when it was decoded. With an
// instrument only a reply of exactly 1027 bytes is taken (byte 1 is the echo,
// then 512 counts high byte first); anything else leaves the spectra as they
// were and gives nothing: no counts arrived. Without an instrument (port 0)
// every count is a random number from 1 to 100, whatever the reply.
std::optional<WindowSumPair> DecodeTransfer(Program& program, const QByteArray& reply);

// The transfer block in what arrived for a transfer: all of it when it is
// exactly the block's length, else the block's length at its end when that
// begins with the echo "R" (stale bytes, such as a late answer to an
// attention byte, came ahead of it); nothing otherwise.
std::optional<QByteArray> FindTransferBlock(const QByteArray& reply);

// The sums of both tracks over the counting windows chosen by RoiMode
// (1 measurement, 2 plateau, else the whole spectrum) in the raw spectra.
WindowSumPair WindowSums(const Program& program);

}  // namespace kaven

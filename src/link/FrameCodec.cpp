/*
 * Converts between the program's numbers and the bytes on the line. A parameter becomes two frame
 * bytes; a transfer reply is first cut to its block, then decoded into the one-based raw spectra,
 * from which the window sums are taken. The sums read whatever the raw spectra hold at that
 * moment, so they follow the last decoded transfer.
 */
#include "link/FrameCodec.h"

#include "app/Program.h"
#include "base/Rounding.h"

#include <algorithm>
#include <random>

namespace kaven {

std::pair<std::uint8_t, std::uint8_t> EncodeWord(double value) {
    // Clamping comes before the cast, as a negative or too large double has no defined unsigned
    // value: 70000 is sent as 0xFF 0xFF, -5 as 0 0.
    const double word = std::clamp(RoundHalfEven(value), 0.0, 65535.0);
    const auto integer = static_cast<std::uint32_t>(word);
    return {static_cast<std::uint8_t>(integer / 256u), static_cast<std::uint8_t>(integer % 256u)};
}

namespace {

// 64 bits: 256 channels of a spectrum file may each hold up to 2^31 - 1.
std::int64_t SumChannels(const Program& program, int track, int low, int high) {
    low = std::max(low, 1);
    high = std::min(high, kChannels);
    std::int64_t sum = 0;
    for (int c = low; c <= high; ++c) {
        // Both tracks lie in one array from index 1, so with 256 channels track 2 begins at 257. A
        // window whose low end exceeds its high end sums to 0.
        sum += program.Spectrum.RawSpectra[static_cast<std::size_t>((track - 1) * kChannels + c)];
    }
    return sum;
}

}  // namespace

WindowSumPair WindowSums(const Program& program) {
    const Settings& s = program.settings;
    WindowSumPair sums;
    for (int t = 1; t <= 2; ++t) {
        int low = 1;
        int high = kChannels;
        if (program.RoiMode == 1) {
            low = s.MeasureRoiLow[t];
            high = s.MeasureRoiHigh[t];
        } else if (program.RoiMode == 2) {
            low = s.PlateauRoiLow[t];
            high = s.PlateauRoiHigh[t];
        }
        (t == 1 ? sums.first : sums.second) = SumChannels(program, t, low, high);
    }
    return sums;
}

std::optional<WindowSumPair> DecodeTransfer(Program& program, const QByteArray& reply) {
    const bool instrument = program.settings.PortNumber > 0;
    // Checked before the fill below, so that a refused reply leaves the previous spectra intact.
    if (instrument && reply.size() != kTransferReplyLength) {
        return std::nullopt;
    }
    auto& raw = program.Spectrum.RawSpectra;
    raw.fill(0);
    std::uniform_int_distribution<std::int32_t> simulated(1, 100);
    for (std::size_t i = 1; i <= 2 * kChannels; ++i) {
        if (instrument) {
            // Byte 0 is the echo, so channel i sits at bytes 2i-1 and 2i: 0x01 0x2C is 300 counts.
            // The last two bytes of the block are not read.
            const auto high = static_cast<unsigned char>(reply[static_cast<qsizetype>(2 * i - 1)]);
            const auto low = static_cast<unsigned char>(reply[static_cast<qsizetype>(2 * i)]);
            raw[i] = 256 * high + low;
        } else {
            raw[i] = simulated(program.SimulationRandom);
        }
    }
    return WindowSums(program);
}

std::optional<QByteArray> FindTransferBlock(const QByteArray& reply) {
    if (reply.size() == kTransferReplyLength) {
        return reply;
    }
    // With 1030 bytes the block would start at 3; a short reply gives a negative start and is
    // refused.
    const qsizetype start = reply.size() - kTransferReplyLength;
    if (start > 0 && reply[start] == 'R') {
        return reply.mid(start);
    }
    return std::nullopt;
}

}  // namespace kaven

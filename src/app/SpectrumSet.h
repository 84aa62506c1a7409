#pragma once

#include "base/PerTrack.h"

#include <array>
#include <cstdint>

namespace kaven {

inline constexpr int kChannels = 256;

// The last spectra received from the instrument or read from a file.
struct SpectrumSet {
    // Counts in transfer order: [1..256] track 1, [257..512] track 2; index 0 unused.
    std::array<std::int32_t, 2 * kChannels + 1> RawSpectra{};
    // The same counts by track and channel: Spectra[t][c], c = 1..256; index 0 unused.
    PerTrack<std::array<std::int32_t, kChannels + 1>> Spectra;
    // Counting time of the spectrum row measured last, s.
    std::int16_t SpectrumTime = 0;
};

}  // namespace kaven

#pragma once

#include <array>

namespace kaven::sim {

inline constexpr int kSimChannels = 256;

// Expected counts per channel (index 0 = channel 1) of one track of the
// two-track analyser measuring a radon chamber for `seconds` at the detector
// voltage `hv`. The three alpha lines of Rn-222 and its daughters, broadened
// by the scintillation statistics, sit at channels that grow with the
// voltage: below about 450 V they fall under the first channels, from about
// 700 V to 1050 V they lie well inside the spectrum (the plateau), and above
// that the dark pulses of the photomultiplier add counts at the low end.
std::array<double, kSimChannels> ExpectedSpectrum(double hv, double seconds, double alphaRate,
                                                  double backgroundRate);

}  // namespace kaven::sim

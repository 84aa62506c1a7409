#include "SpectrumShape.h"

#include <cmath>

namespace kaven::sim {

namespace {

constexpr double kTopEnergyMeV = 7.69;  // Po-214, the highest line
constexpr double kLines[] = {5.49, 6.00, 7.69};  // Rn-222, Po-218, Po-214

// Channel of the top line: grows with the voltage from 0 at 300 V to about 240 at 1200 V.
double TopLineChannel(double hv) {
    const double x = std::max(0.0, (hv - 300.0) / 900.0);
    return 240.0 * std::pow(x, 2.5);
}

double NormalCdf(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

}  // namespace

std::array<double, kSimChannels> ExpectedSpectrum(double hv, double seconds, double alphaRate,
                                                  double backgroundRate) {
    std::array<double, kSimChannels> expected{};
    const double top = TopLineChannel(hv);
    const double perLine = (alphaRate + backgroundRate) * seconds / 3.0;
    for (const double energy : kLines) {
        const double centre = top * energy / kTopEnergyMeV;
        const double sigma = 0.18 * centre + 0.8;
        // Most pulses in the line, a tenth in a flat tail below it.
        for (int c = 0; c < kSimChannels; ++c) {
            const double lo = (c + 0.5 - centre) / sigma;
            const double hi = (c + 1.5 - centre) / sigma;
            expected[static_cast<std::size_t>(c)] += 0.9 * perLine * (NormalCdf(hi) - NormalCdf(lo));
            if (c + 1 < centre) {
                expected[static_cast<std::size_t>(c)] += 0.1 * perLine / std::max(centre, 1.0);
            }
        }
    }
    // Dark pulses: a steep rise with the voltage, in the first channels.
    const double darkRate = 0.05 * std::exp((hv - 1000.0) / 45.0);
    for (int c = 0; c < 12; ++c) {
        expected[static_cast<std::size_t>(c)] += darkRate * seconds * std::exp(-c / 3.0) / 3.2;
    }
    return expected;
}

}  // namespace kaven::sim

/*
 * Deals the raw counts out to the two tracks, so RawSpectra[257] becomes Spectra[2][1].
 */
#include "spectra/SpectrumSplit.h"

namespace kaven {

void SplitRawSpectra(SpectrumSet& set) {
    for (std::size_t c = 1; c <= kChannels; ++c) {
        set.Spectra[1][c] = set.RawSpectra[c];
        set.Spectra[2][c] = set.RawSpectra[kChannels + c];
    }
}

}  // namespace kaven

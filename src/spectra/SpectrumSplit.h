#pragma once

#include "app/SpectrumSet.h"

namespace kaven {

// The raw counts in transfer order copied into the per-track spectra:
// Spectra[1][c] = RawSpectra[c] and Spectra[2][c] = RawSpectra[256 + c].
// The spectra are only ever refreshed this way, never edited in place.
void SplitRawSpectra(SpectrumSet& set);

}  // namespace kaven

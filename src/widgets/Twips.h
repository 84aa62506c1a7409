#pragma once

#include <cmath>

namespace kaven {

// Twips are the windows' unit of length: 1440 to the inch, whatever the screen
// or printer. Lengths become device pixels through the device's dots per inch.
inline constexpr double kTwipsPerInch = 1440.0;

inline int TwipsToPixels(int twips, double dotsPerInch) {
    return static_cast<int>(std::lround(twips * dotsPerInch / kTwipsPerInch));
}

inline int PixelsToTwips(int pixels, double dotsPerInch) {
    return static_cast<int>(std::lround(pixels * kTwipsPerInch / dotsPerInch));
}

}  // namespace kaven

#pragma once

#include <array>
#include <cassert>

namespace kaven {

// A value per measuring line, indexed by the track number itself (1 or 2) so
// that code reads the way the lab speaks: Hv[1], WorkingPoint[2].Efficiency.
template <typename T>
class PerTrack {
public:
    PerTrack() = default;
    PerTrack(T track1, T track2) : values_{track1, track2} {}

    T& operator[](int track) {
        assert(track == 1 || track == 2);
        return values_[static_cast<std::size_t>(track - 1)];
    }
    const T& operator[](int track) const {
        assert(track == 1 || track == 2);
        return values_[static_cast<std::size_t>(track - 1)];
    }

    bool operator==(const PerTrack&) const = default;

private:
    std::array<T, 2> values_{};
};

}  // namespace kaven

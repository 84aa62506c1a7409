#pragma once

#include "base/PerTrack.h"

#include <array>

namespace kaven {

// Steps shown by the plateau window: its table rows and chart points.
inline constexpr int kPlateauPoints = 100;

// HV and counts of every step of a plateau scan. Row r is step r (row 1 the
// lowest HV); column 1 holds the HV [V], column 2 the counts of track 1 and
// column 3 those of track 2. Rows 1..256 and columns 1..5 exist, though a scan
// fills no more than 101 rows and 3 columns; anything outside reads as 0 and
// is not written.
class PlateauTable {
public:
    static constexpr int kRows = 256;
    static constexpr int kColumns = 5;
    static constexpr int kHvColumn = 1;
    // The counts column of track t.
    static constexpr int CountsColumn(int track) { return track + 1; }

    float At(int row, int column) const {
        return Inside(row, column) ? cells_[Index(row)][Index(column)] : 0.0f;
    }
    void Set(int row, int column, float value) {
        if (Inside(row, column)) {
            cells_[Index(row)][Index(column)] = value;
        }
    }
    void Clear() { cells_ = {}; }

private:
    static bool Inside(int row, int column) {
        return row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
    }
    static std::size_t Index(int oneBased) { return static_cast<std::size_t>(oneBased - 1); }

    std::array<std::array<float, kColumns>, kRows> cells_{};
};

// What the plateau window's commands keep for as long as the program runs.
struct PlateauState {
    PlateauTable Table;
    // The tracks ticked in "Volba trasy": 1 chosen, 0 not.
    PerTrack<int> TrackChoice{0, 0};
    // The plateau line N = slope x U + intercept of each track's last analysis.
    PerTrack<float> PlateauSlope{0.0f, 0.0f};
    PerTrack<float> PlateauIntercept{0.0f, 0.0f};
};

}  // namespace kaven

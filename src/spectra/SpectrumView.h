#pragma once

#include "app/SpectrumSet.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace kaven {

// One track's counts by channel, [1..256]; index 0 unused.
using ChannelCounts = std::array<std::int32_t, kChannels + 1>;

inline constexpr int kRoiSlots = 5;

// What the two spectrum windows share: one cursor channel, one scale mode and
// the ROI slots. Slot t belongs to the window of track t; slots 1..RoiCount
// are active, colour the bars of both windows and answer clicks. It lives with
// the owner of the windows, so it survives closing them.
struct SpectrumViewState {
    int CursorChannel = 0;
    int SpectrumLogScale = 0;  // 0 linear, 1 logarithmic count axis
    int RoiCount = 0;
    std::array<int, kRoiSlots + 1> RoiLow{};  // [1..5]
    std::array<int, kRoiSlots + 1> RoiHigh{};
    int CurrentRoi = 0;  // slot whose integral was computed last
    // The last integral; wide enough for any sum of 256 counts read from a file.
    std::int64_t RoiIntegral = 0;
};

// The count axis of a drawing. The drawing area runs from x = 1 at its left
// edge to x = 257 at its right edge (channel c occupies c .. c + 1) and from
// y = 0 at the top to y = fullScale at the bottom.
struct SpectrumScale {
    double maximum = 10;    // 1.2 x the largest count of channels 5..246, at least 10
    double fullScale = 10;  // maximum, or its natural logarithm on the log axis
    bool logarithmic = false;
};
SpectrumScale ScaleOf(const ChannelCounts& counts, bool logarithmic);
// "LIN  " with the maximum or "LOG  " with its logarithm, as whole numbers.
QString ScaleLabel(const SpectrumScale& scale);
// Height of a channel's bar in y units. A count above the maximum keeps its
// own value, so its bar runs to the top whatever the axis.
double BarHeight(std::int32_t count, const SpectrumScale& scale);

bool InActiveRoi(const SpectrumViewState& state, int channel);
std::optional<int> FirstActiveSlotContaining(const SpectrumViewState& state, int channel);
// The slot a click in the window of `track` selects: the track 1 window only
// looks at slot 1, the track 2 window takes the first active slot holding the
// channel.
std::optional<int> SlotForClick(const SpectrumViewState& state, int track, int channel);

// The channel under the position x: the nearest whole number, halves to even.
int ChannelAtX(double x);
// The cursor after an arrow key: 1 (10 with Ctrl) to the left, not below 0,
// or to the right, where anything past 256 starts again at 1.
int CursorAfterArrow(int cursor, bool right, bool ctrl);

// Key L in the window of `track`: the slot's first channel at the cursor;
// the track's slot count becomes the active count.
void SetRoiLow(SpectrumViewState& state, int track);
// Key P: the slot's last channel at the cursor when that lies right of its
// first; false (and the slot unchanged) otherwise.
bool SetRoiHigh(SpectrumViewState& state, int track);
// The integral of slot CurrentRoi over the counts, after clamping the slot's
// bounds to 1..256 in place; nothing while no slot is active or chosen.
void ComputeRoiIntegral(SpectrumViewState& state, const ChannelCounts& counts);

QString CursorCaption(int track, int channel, std::int32_t count);
QString IntegralCaption(int low, int high, std::int64_t integral);

// The bars of a window as they were when it was last drawn.
struct SpectrumPicture {
    ChannelCounts counts{};
    SpectrumScale scale;
    std::array<bool, kChannels + 1> inRoi{};  // drawn in the ROI colour
};
SpectrumPicture TakePicture(const ChannelCounts& counts, const SpectrumViewState& state);

}  // namespace kaven

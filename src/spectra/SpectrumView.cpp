/*
 * Does the arithmetic behind the spectrum windows without touching a widget: count axis, bar
 * heights, cursor steps, ROI slots and captions. The functions work on a SpectrumViewState that
 * the caller passes in, and those that change it write straight into it. A drawing starts at
 * TakePicture, which joins the scale and the ROI colouring into one snapshot; BarHeight later
 * needs that same scale.
 */
#include "spectra/SpectrumView.h"

#include "base/NumberFormat.h"
#include "base/Rounding.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// The scale ignores the first four and the last ten channels, where noise and
// overflow pile up.
constexpr int kFirstScaled = 5;
constexpr int kLastScaled = kChannels - 10;

std::size_t Index(int channel) {
    return static_cast<std::size_t>(channel);
}

// Both ends belong to the slot: 10..20 holds 10 and 20. A slot never set is 0..0 and holds only
// channel 0.
bool Holds(const SpectrumViewState& state, int slot, int channel) {
    return state.RoiLow[Index(slot)] <= channel && channel <= state.RoiHigh[Index(slot)];
}

// The cap keeps slot loops inside the ROI arrays, whatever RoiCount says.
int ActiveSlots(const SpectrumViewState& state) {
    return std::min(state.RoiCount, kRoiSlots);
}

}  // namespace

SpectrumScale ScaleOf(const ChannelCounts& counts, bool logarithmic) {
    std::int32_t largest = 0;
    for (int c = kFirstScaled; c <= kLastScaled; ++c) {
        largest = std::max(largest, counts[Index(c)]);
    }
    SpectrumScale scale;
    // A largest count of 100 gives 120, or a full scale of about 4.79 on the log axis. The floor
    // of 10 keeps both axes above zero for an empty spectrum, since the painter divides by
    // fullScale.
    scale.maximum = std::max(1.2 * largest, 10.0);
    scale.logarithmic = logarithmic;
    scale.fullScale = logarithmic ? std::log(scale.maximum) : scale.maximum;
    return scale;
}

QString ScaleLabel(const SpectrumScale& scale) {
    return scale.logarithmic ? u"LOG  "_s + FormatNumber(std::log(scale.maximum), u"#0")
                             : u"LIN  "_s + FormatNumber(scale.maximum, u"#0");
}

double BarHeight(std::int32_t count, const SpectrumScale& scale) {
    // Tested before the logarithm: with a maximum of 120, a count of 500 in channel 2 returns 500,
    // far above a log full scale of 4.79, and the painter then fills the column.
    if (count > scale.maximum) {
        return count;
    }
    if (scale.logarithmic) {
        return count < 1 ? 0.0 : std::log(static_cast<double>(count));
    }
    return count;
}

bool InActiveRoi(const SpectrumViewState& state, int channel) {
    return FirstActiveSlotContaining(state, channel).has_value();
}

std::optional<int> FirstActiveSlotContaining(const SpectrumViewState& state, int channel) {
    for (int slot = 1; slot <= ActiveSlots(state); ++slot) {
        if (Holds(state, slot, channel)) {
            return slot;
        }
    }
    return std::nullopt;
}

std::optional<int> SlotForClick(const SpectrumViewState& state, int track, int channel) {
    // Without this test the track 1 window would still answer clicks from slot 1 after the ROIs
    // were switched off.
    if (ActiveSlots(state) <= 0) {
        return std::nullopt;
    }
    if (track == 1) {
        return Holds(state, 1, channel) ? std::optional<int>(1) : std::nullopt;
    }
    return FirstActiveSlotContaining(state, channel);
}

int ChannelAtX(double x) {
    return static_cast<int>(RoundHalfEven(x));
}

int CursorAfterArrow(int cursor, bool right, bool ctrl) {
    const int step = ctrl ? 10 : 1;
    if (!right) {
        return std::max(cursor - step, 0);
    }
    // Going right, 250 with Ctrl makes 260 and so lands on 1, not on 4; the overshoot is dropped.
    const int moved = cursor + step;
    return moved > kChannels ? 1 : moved;
}

void SetRoiLow(SpectrumViewState& state, int track) {
    // The count is set, not raised: a bound set in window 2 also activates slot 1, and one set in
    // window 1 switches slot 2 off.
    state.RoiCount = track;
    state.RoiLow[Index(track)] = state.CursorChannel;
}

bool SetRoiHigh(SpectrumViewState& state, int track) {
    state.RoiCount = track;
    if (state.RoiLow[Index(track)] >= state.CursorChannel) {
        return false;
    }
    state.RoiHigh[Index(track)] = state.CursorChannel;
    return true;
}

void ComputeRoiIntegral(SpectrumViewState& state, const ChannelCounts& counts) {
    if (state.RoiCount <= 0 || state.CurrentRoi < 1 || state.CurrentRoi > kRoiSlots) {
        return;
    }
    // References, so the clamped bounds stay in the state and a caption made afterwards shows the
    // range that was really summed. If low ends above high, the loop does not run and the integral
    // is 0.
    int& low = state.RoiLow[Index(state.CurrentRoi)];
    int& high = state.RoiHigh[Index(state.CurrentRoi)];
    low = std::max(low, 1);
    high = std::min(high, kChannels);
    std::int64_t sum = 0;
    for (int c = low; c <= high; ++c) {
        sum += counts[Index(c)];
    }
    state.RoiIntegral = sum;
}

QString CursorCaption(int track, int channel, std::int32_t count) {
    return u"Trasa č.:"_s + FormatNumber(track, u"0") + u"   "_s + FormatNumber(channel, u"##0") +
           u" / "_s + FormatNumber(count, u"#########0");
}

QString IntegralCaption(int low, int high, std::int64_t integral) {
    return u"Integral ["_s + FormatNumber(low, u"##0") + u","_s + FormatNumber(high, u"##0") +
           u"] = "_s + FormatNumber(static_cast<double>(integral), u"#########0") + u" [Imp]"_s;
}

SpectrumPicture TakePicture(const ChannelCounts& counts, const SpectrumViewState& state) {
    SpectrumPicture picture;
    picture.counts = counts;
    picture.scale = ScaleOf(counts, state.SpectrumLogScale != 0);
    for (int c = 1; c <= kChannels; ++c) {
        picture.inRoi[Index(c)] = InActiveRoi(state, c);
    }
    return picture;
}

}  // namespace kaven

/*
 * Checks the calculations behind a spectrum window, without any window. Counts give a scale, and
 * the scale gives bar heights and a label. A view state holds the cursor channel and two slots for
 * regions of interest, which the key and click functions change and query. Slots 1 to RoiCount are
 * active, so lowering the count switches a slot off without clearing its limits. TakePicture
 * finally freezes counts, scale and region colours for a painter.
 */
#include "spectra/SpectrumView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

ChannelCounts Flat(std::int32_t value) {
    ChannelCounts counts{};
    counts.fill(value);
    return counts;
}

TEST(SpectrumScale, MaximumOfTheMiddleChannelsTimesOnePointTwoAtLeastTen) {
    // The maximum is the largest count in channels 5 to 246 times 1.2: 1000 gives 1200, and 60 in
    // channel 246 gives 72 despite 90000 just outside the range. A flat 8 gives 9.6 and is raised
    // to 10, which also keeps an empty spectrum from having a scale of zero.
    ChannelCounts peak = Flat(3);
    peak[100] = 1000;
    ChannelCounts edges = Flat(50);
    edges[4] = 90000;    // below channel 5: not counted
    edges[247] = 90000;  // above channel 246: not counted
    edges[246] = 60;
    const struct {
        ChannelCounts counts;
        bool log;
        double maximum;
        double fullScale;
        const char16_t* label;
    } cases[] = {
        {Flat(0), false, 10, 10, u"LIN  10"},
        {Flat(0), true, 10, std::log(10.0), u"LOG  2"},
        {Flat(8), false, 10, 10, u"LIN  10"},
        {peak, false, 1200, 1200, u"LIN  1200"},
        {peak, true, 1200, std::log(1200.0), u"LOG  7"},
        {edges, false, 72, 72, u"LIN  72"},
    };
    for (const auto& c : cases) {
        // On the logarithmic axis only the full scale changes, to the natural logarithm of the
        // maximum. The label shows it as a whole number: ln 1200 is about 7.09, hence "LOG  7".
        const SpectrumScale scale = ScaleOf(c.counts, c.log);
        EXPECT_DOUBLE_EQ(scale.maximum, c.maximum);
        EXPECT_DOUBLE_EQ(scale.fullScale, c.fullScale);
        EXPECT_EQ(ScaleLabel(scale), QString::fromUtf16(c.label));
    }
}

TEST(SpectrumScale, BarHeights) {
    const SpectrumScale linear = ScaleOf(Flat(100), false);  // maximum 120
    const SpectrumScale log = ScaleOf(Flat(100), true);
    EXPECT_DOUBLE_EQ(BarHeight(100, linear), 100);
    EXPECT_DOUBLE_EQ(BarHeight(100, log), std::log(100.0));
    EXPECT_DOUBLE_EQ(BarHeight(1, log), 0);
    // The logarithm of 0 is minus infinity, so an empty channel needs its own case and gets height
    // 0.
    EXPECT_DOUBLE_EQ(BarHeight(0, log), 0);
    // above the maximum the count itself: past the full scale on either axis
    EXPECT_GT(BarHeight(121, linear), linear.fullScale);
    // ln 120 is about 4.8, so the plain count 121 lies far above the full scale and the bar is cut
    // off at the top.
    EXPECT_GT(BarHeight(121, log), log.fullScale);
}

TEST(SpectrumCursor, ArrowKeysAndMousePositions) {
    // A step is 1 channel, or 10 with Ctrl. Leftwards it stops at 0, so 5 with Ctrl gives 0.
    // Rightwards, passing 256 starts again at channel 1 and not at 0: 250 with Ctrl would be 260
    // and becomes 1, while 246 lands exactly on 256.
    const struct {
        int from;
        bool right;
        bool ctrl;
        int to;
    } keys[] = {{0, false, false, 0},    {5, false, true, 0},     {100, false, true, 90},
                {100, true, false, 101}, {255, true, false, 256}, {256, true, false, 1},
                {250, true, true, 1},    {246, true, true, 256},  {1, false, false, 0}};
    for (const auto& k : keys) {
        EXPECT_EQ(CursorAfterArrow(k.from, k.right, k.ctrl), k.to) << k.from;
    }
    // Halves go to the even channel, so 2.5 gives 2 and 3.5 gives 4.
    EXPECT_EQ(ChannelAtX(2.5), 2);
    EXPECT_EQ(ChannelAtX(3.5), 4);
    EXPECT_EQ(ChannelAtX(100.49), 100);
    EXPECT_EQ(ChannelAtX(255.9), 256);
}

TEST(SpectrumRoi, KeysSetTheTrackSlotAndTheActiveCount) {
    SpectrumViewState state;
    state.CursorChannel = 100;
    // Stores the cursor channel as the lower limit of the track's slot and makes that slot the
    // last active one.
    SetRoiLow(state, 1);
    EXPECT_EQ(state.RoiCount, 1);
    // The upper limit must lie strictly above the lower one. At 100 against 100 the call is
    // refused and leaves the limit as it was.
    EXPECT_FALSE(SetRoiHigh(state, 1));  // not right of the first channel
    EXPECT_EQ(state.RoiHigh[1], 0);
    state.CursorChannel = 101;
    EXPECT_TRUE(SetRoiHigh(state, 1));
    // Both limits belong to the region, so 100 and 101 are inside while 99 and 102 are not.
    EXPECT_TRUE(InActiveRoi(state, 100));
    EXPECT_TRUE(InActiveRoi(state, 101));
    EXPECT_FALSE(InActiveRoi(state, 99));
    EXPECT_FALSE(InActiveRoi(state, 102));

    // a region in the track 2 window activates slot 1 too
    state.CursorChannel = 150;
    SetRoiLow(state, 2);
    state.CursorChannel = 160;
    ASSERT_TRUE(SetRoiHigh(state, 2));
    EXPECT_EQ(state.RoiCount, 2);
    EXPECT_TRUE(InActiveRoi(state, 100));
    EXPECT_TRUE(InActiveRoi(state, 155));

    // one in the track 1 window deactivates slot 2
    state.CursorChannel = 10;
    SetRoiLow(state, 1);
    EXPECT_EQ(state.RoiCount, 1);
    // Channel 155 lay only in slot 2, set to 150 to 160 above, so this result comes from the lower
    // slot count.
    EXPECT_FALSE(InActiveRoi(state, 155));
}

TEST(SpectrumRoi, ClicksChooseTheSlotByWindow) {
    SpectrumViewState state;
    state.RoiCount = 2;
    state.RoiLow[1] = 10;
    state.RoiHigh[1] = 20;
    // The two regions overlap in channels 15 to 20, which makes the search order matter: channel
    // 17 is in both, and slot 1 wins.
    state.RoiLow[2] = 15;
    state.RoiHigh[2] = 40;
    EXPECT_EQ(SlotForClick(state, 1, 12), 1);
    EXPECT_EQ(SlotForClick(state, 1, 30), std::nullopt);  // track 1 looks at slot 1 only
    EXPECT_EQ(SlotForClick(state, 2, 12), 1);             // slot 1 alone holds it
    EXPECT_EQ(SlotForClick(state, 2, 17), 1);             // first slot that holds it
    EXPECT_EQ(SlotForClick(state, 2, 30), 2);
    EXPECT_EQ(SlotForClick(state, 2, 50), std::nullopt);
    // The limits are still stored, but with no active slot they no longer count.
    state.RoiCount = 0;
    EXPECT_EQ(SlotForClick(state, 1, 12), std::nullopt);
    EXPECT_EQ(FirstActiveSlotContaining(state, 12), std::nullopt);
}

TEST(SpectrumRoi, IntegralClampsTheSlotAndSumsWithoutOverflow) {
    ChannelCounts counts{};
    for (std::size_t c = 1; c <= kChannels; ++c) {
        counts[c] = static_cast<std::int32_t>(c);
    }
    SpectrumViewState state;
    state.RoiCount = 1;
    state.CurrentRoi = 1;
    // Limits outside the spectrum are cut to 1 and 256 and written back to the slot, so the state
    // afterwards matches what was summed. The counts 1 to 256 add up to 32896.
    state.RoiLow[1] = -5;
    state.RoiHigh[1] = 300;
    ComputeRoiIntegral(state, counts);
    EXPECT_EQ(state.RoiLow[1], 1);
    EXPECT_EQ(state.RoiHigh[1], 256);
    EXPECT_EQ(state.RoiIntegral, 256 * 257 / 2);

    state.RoiLow[1] = 100;
    state.RoiHigh[1] = 101;
    // Two channels of 2,000,000,000 each give 4,000,000,000, more than a signed 32-bit number can
    // hold although each count fits.
    ComputeRoiIntegral(state, Flat(2'000'000'000));
    EXPECT_EQ(state.RoiIntegral, 4'000'000'000);

    // An odd value is put in first, so it can be seen that the call leaves the old integral alone
    // both when no region is chosen and when the chosen slot is not active.
    state.RoiIntegral = 7;
    state.CurrentRoi = 0;
    ComputeRoiIntegral(state, counts);
    EXPECT_EQ(state.RoiIntegral, 7);
    state.CurrentRoi = 1;
    state.RoiCount = 0;
    ComputeRoiIntegral(state, counts);
    EXPECT_EQ(state.RoiIntegral, 7);
}

TEST(SpectrumCaptions, CursorAndIntegral) {
    EXPECT_EQ(CursorCaption(1, 100, 523), u"Trasa č.:1   100 / 523"_s);
    EXPECT_EQ(CursorCaption(2, 7, 0), u"Trasa č.:2   7 / 0"_s);
    // The limits come first and the sum after them; the large value below needs the same wide type
    // as the integral itself.
    EXPECT_EQ(IntegralCaption(100, 101, 1046), u"Integral [100,101] = 1046 [Imp]"_s);
    EXPECT_EQ(IntegralCaption(1, 256, 4'000'000'000), u"Integral [1,256] = 4000000000 [Imp]"_s);
}

TEST(SpectrumPicture, KeepsTheCountsScaleAndRoiColoursOfItsMoment) {
    ChannelCounts counts = Flat(40);
    SpectrumViewState state;
    state.SpectrumLogScale = 1;
    state.RoiCount = 1;
    state.RoiLow[1] = 30;
    state.RoiHigh[1] = 32;
    // The counts and the slot count are changed right after this, and the picture must not follow.
    // A drawing made later then shows one consistent moment.
    const SpectrumPicture picture = TakePicture(counts, state);
    counts.fill(0);
    state.RoiCount = 0;
    EXPECT_EQ(picture.counts[1], 40);
    EXPECT_TRUE(picture.scale.logarithmic);
    // The region 30 to 32 is stored as a mark for each channel with both limits included, so the
    // picture no longer needs the view state.
    EXPECT_FALSE(picture.inRoi[29]);
    EXPECT_TRUE(picture.inRoi[30]);
    EXPECT_TRUE(picture.inRoi[32]);
    EXPECT_FALSE(picture.inRoi[33]);
}

}  // namespace
}  // namespace kaven

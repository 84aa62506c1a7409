/*
 * Checks how a number becomes the two bytes of a frame and how a transferred block becomes counts
 * and window sums. DecodeTransfer fills one array with both tracks, indexes 1 to 256 for the first
 * and 257 to 512 for the second, and then adds up each track's window into RoiSums under the given
 * step. RoiMode selects the windows, and the port number decides between decoding a block and
 * simulating counts.
 */
#include "link/FrameCodec.h"

#include "TestProgram.h"

#include <gtest/gtest.h>

namespace kaven {
namespace {

// Rounding goes to the even neighbour, so 650.5 gives 650 and 651.5 gives 652. Values outside two
// bytes are held at the ends, -5 at 0 and 70000 at 65535.
TEST(EncodeWord, HighByteFirstHalvesToEven) {
    const std::pair<double, std::pair<int, int>> cases[] = {
        {650, {0x02, 0x8A}},   {3600, {0x0E, 0x10}}, {16382, {0x3F, 0xFE}},
        {650.5, {0x02, 0x8A}}, {651.5, {0x02, 0x8C}}, {0, {0, 0}},
        {-5, {0, 0}},          {70000, {0xFF, 0xFF}},
    };
    for (const auto& [value, bytes] : cases) {
        const auto [high, low] = EncodeWord(value);
        EXPECT_EQ(high, bytes.first) << value;
        EXPECT_EQ(low, bytes.second) << value;
    }
}

// Count n lies at bytes 2n - 1 (high) and 2n (low), after the leading letter; 0x01 0x02 in bytes 1
// and 2 is 256 + 2 = 258.
QByteArray Block() {
    QByteArray reply(1027, '\0');
    reply[0] = 'R';
    reply[1] = 0x01;  // count 1 = 258
    reply[2] = 0x02;
    reply[511] = 0x00;  // count 256, channel 256 of track 1 = 7
    reply[512] = 0x07;
    reply[1023] = static_cast<char>(0xFF);  // count 512 = 65280 + 0x10
    reply[1024] = 0x10;
    for (int c = 10; c <= 12; ++c) {  // track 2 channels 10..12 hold 100 each
        // The low byte of channel c of track 2, so channel 10 is byte 532 and count 266.
        reply[2 * (256 + c) ] = 100;
    }
    return reply;
}

TEST(DecodeTransfer, CountsAndWindowSums) {
    TestProgram p;
    p->settings.PortNumber = 1;
    // The first value of each pair belongs to track 1 and the second to track 2.
    p->settings.MeasureRoiLow = {1, 11};
    p->settings.MeasureRoiHigh = {255, 255};
    p->RoiMode = 1;
    DecodeTransfer(*p, Block(), 2);
    EXPECT_EQ(p->Spectrum.RawSpectra[1], 258);
    EXPECT_EQ(p->Spectrum.RawSpectra[256], 7);
    EXPECT_EQ(p->Spectrum.RawSpectra[512], 65296);
    EXPECT_EQ(p->Spectrum.RawSpectra[266], 100);
    EXPECT_EQ(p->RoiSums[2][1], 258.0f);  // channel 256 lies outside 1..255
    EXPECT_EQ(p->RoiSums[2][2], 200.0f);  // channels 11 and 12

    p->RoiMode = 0;  // the whole spectrum
    DecodeTransfer(*p, Block(), 1);
    // Without windows channel 256 counts as well: 258 + 7 = 265.
    EXPECT_EQ(p->RoiSums[1][1], 265.0f);
    EXPECT_EQ(p->RoiSums[1][2], 300.0f + 65296.0f);
}

TEST(DecodeTransfer, WrongLengthKeepsTheSpectraAndGivesZeroSums) {
    TestProgram p;
    p->settings.PortNumber = 1;
    // Step 0 loads the spectra without writing sums, which gives the loop a known state to compare
    // with.
    DecodeTransfer(*p, Block(), 0);
    // Non-zero values, so that the zeros found below must have been written by the call.
    p->RoiSums[2] = {5, 5};
    for (const qsizetype length : {1026, 1028, 0}) {
        // Had these bytes been decoded, count 1 would be 0x1111 and no longer 258.
        DecodeTransfer(*p, QByteArray(length, '\x11'), 2);
        EXPECT_EQ(p->Spectrum.RawSpectra[1], 258) << length;
        EXPECT_EQ(p->RoiSums[2][1], 0.0f);
        EXPECT_EQ(p->RoiSums[2][2], 0.0f);
    }
}

TEST(DecodeTransfer, StepZeroTouchesNoSumsAndABadWindowSumsNothing) {
    TestProgram p;
    p->settings.PortNumber = 1;
    p->RoiSums[1] = {9, 9};
    DecodeTransfer(*p, Block(), 0);
    EXPECT_EQ(p->RoiSums[1][1], 9.0f);
    p->settings.PlateauRoiLow = {200, 1};
    // The window 200 to 100 contains no channel and gives 0, while 1 to 400 is cut at channel 256
    // and gives the whole of track 2.
    p->settings.PlateauRoiHigh = {100, 400};  // reversed, and beyond the spectrum
    p->RoiMode = 2;
    DecodeTransfer(*p, Block(), 3);
    EXPECT_EQ(p->RoiSums[3][1], 0.0f);
    EXPECT_EQ(p->RoiSums[3][2], 300.0f + 65296.0f);
}

TEST(DecodeTransfer, WithoutAnInstrumentCountsAreSimulated) {
    TestProgram p;
    // The port number is not set here, unlike in the tests above, and the empty block is therefore
    // not taken for a wrong length.
    DecodeTransfer(*p, QByteArray(), 1);
    int distinct = 0;
    for (std::size_t i = 1; i <= 512; ++i) {
        const int n = p->Spectrum.RawSpectra[i];
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 100);
        // Counts the values that differ from the first one, not the number of different values,
        // which could not exceed 100.
        distinct += n != p->Spectrum.RawSpectra[1] ? 1 : 0;
    }
    EXPECT_GT(distinct, 400);
    EXPECT_GT(p->RoiSums[1][1], 0.0f);
}

}  // namespace
}  // namespace kaven

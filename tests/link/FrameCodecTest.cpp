/*
 * Checks how numbers become frame bytes and how a transfer reply becomes channel counts and window
 * sums. Block builds a reply with a few known counts; DecodeTransfer writes them to RawSpectra and
 * returns one sum per track, with RoiMode choosing the window, and FindTransferBlock cuts such a
 * block out of the received bytes. Tests of real replies set PortNumber first, because without an
 * instrument the counts are simulated.
 */
#include "link/FrameCodec.h"

#include "TestProgram.h"

#include <gtest/gtest.h>

namespace kaven {
namespace {

TEST(EncodeWord, HighByteFirstHalvesToEven) {
    // Halves go to the even neighbour: 650.5 gives 650 but 651.5 gives 652. Values beyond 16 bits
    // are held at the ends, -5 at 0 and 70000 at 65535.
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

// Count i sits in bytes 2i - 1 and 2i, high byte first, behind the echo. Channel c of track 2 is
// count 256 + c, so channel 10 is count 266 with its low byte at 532.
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
        reply[2 * (256 + c) ] = 100;
    }
    return reply;
}

TEST(DecodeTransfer, CountsAndWindowSums) {
    TestProgram p;
    p->settings.PortNumber = 1;
    p->settings.MeasureRoiLow = {1, 11};
    p->settings.MeasureRoiHigh = {255, 255};
    // Mode 1 takes the MeasureRoi windows. Track 2 starts at 11, so the 100 counts in its channel
    // 10 are left out.
    p->RoiMode = 1;
    const auto sums = DecodeTransfer(*p, Block());
    EXPECT_EQ(p->Spectrum.RawSpectra[1], 258);
    EXPECT_EQ(p->Spectrum.RawSpectra[256], 7);
    EXPECT_EQ(p->Spectrum.RawSpectra[512], 65296);
    EXPECT_EQ(p->Spectrum.RawSpectra[266], 100);
    ASSERT_TRUE(sums);
    EXPECT_EQ(sums->first, 258);   // channel 256 lies outside 1..255
    EXPECT_EQ(sums->second, 200);  // channels 11 and 12

    p->RoiMode = 0;  // the whole spectrum
    EXPECT_EQ(DecodeTransfer(*p, Block()), (WindowSumPair{265, 300 + 65296}));
}

// A reply of the wrong length delivered no counts: nothing, not zeros.
TEST(DecodeTransfer, WrongLengthKeepsTheSpectraAndDeliversNothing) {
    TestProgram p;
    p->settings.PortNumber = 1;
    ASSERT_TRUE(DecodeTransfer(*p, Block()));
    for (const qsizetype length : {1026, 1028, 0}) {
        // Bytes of 0x11 would decode to 4369, so a reply stored by mistake would replace the 258.
        EXPECT_FALSE(DecodeTransfer(*p, QByteArray(length, '\x11'))) << length;
        EXPECT_EQ(p->Spectrum.RawSpectra[1], 258) << length;
    }
}

TEST(DecodeTransfer, ABadWindowSumsNothing) {
    TestProgram p;
    p->settings.PortNumber = 1;
    p->settings.PlateauRoiLow = {200, 1};
    p->settings.PlateauRoiHigh = {100, 400};  // reversed, and beyond the spectrum
    p->RoiMode = 2;
    // The reversed window gives 0, while 1..400 gives the sum of all 256 channels of track 2,
    // 65596.
    EXPECT_EQ(DecodeTransfer(*p, Block()), (WindowSumPair{0, 300 + 65296}));
}

TEST(DecodeTransfer, WithoutAnInstrumentCountsAreSimulated) {
    TestProgram p;
    const auto sums = DecodeTransfer(*p, QByteArray());
    int distinct = 0;
    for (std::size_t i = 1; i <= 512; ++i) {
        const int n = p->Spectrum.RawSpectra[i];
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 100);
        // Counts the channels that differ from channel 1, not the different values.
        distinct += n != p->Spectrum.RawSpectra[1] ? 1 : 0;
    }
    EXPECT_GT(distinct, 400);
    ASSERT_TRUE(sums);
    EXPECT_GT(sums->first, 0);
}

// A late byte ahead of the block (a stale "U") shifts nothing: the block is
// the last 1027 bytes when they begin with the echo, and nothing otherwise.
TEST(FindTransferBlock, TakesTheBlockBehindStaleBytesOnly) {
    const QByteArray block = QByteArray(1, 'R') + Block().mid(1);
    EXPECT_EQ(FindTransferBlock(block), block);
    EXPECT_EQ(FindTransferBlock("U" + block), block);
    EXPECT_EQ(FindTransferBlock("UU" + block), block);
    // With a byte behind the block, the last 1027 bytes begin with 0x01 instead of the echo.
    EXPECT_FALSE(FindTransferBlock(block + "U"));
    EXPECT_FALSE(FindTransferBlock(block.left(1026)));
    EXPECT_FALSE(FindTransferBlock(QByteArray()));
    QByteArray noEcho = "U" + block;
    noEcho[1] = 'X';
    EXPECT_FALSE(FindTransferBlock(noEcho));
}

}  // namespace
}  // namespace kaven

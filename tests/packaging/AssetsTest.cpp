// The sound files and icons that the build makes for the program folder and
// the desktop.

#include "IconPicture.h"
#include "Tones.h"
#include "base/WavDuration.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kaven {
namespace {

std::uint32_t Field(const QByteArray& bytes, qsizetype offset, int width) {
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = (value << 8u) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

std::vector<std::int16_t> Samples(const QByteArray& wav) {
    std::vector<std::int16_t> samples;
    for (qsizetype at = 44; at + 1 < wav.size(); at += 2) {
        samples.push_back(static_cast<std::int16_t>(Field(wav, at, 2)));
    }
    return samples;
}

TEST(Sounds, AreWholePcmFilesThatFitTheirUse) {
    struct Case {
        const char* name;
        QByteArray wav;
        int maxMs;  // the notice plays its call every 2 s, a stop waits for its sound
    } const cases[] = {
        {"stop.wav", CallBackSound(), 1000},
        {"zvuky/hejty.wav", StopMenuSound(), 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray& wav = c.wav;
        ASSERT_GT(wav.size(), 44);
        EXPECT_EQ(wav.left(4), "RIFF");
        EXPECT_EQ(Field(wav, 4, 4), static_cast<std::uint32_t>(wav.size() - 8));
        EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
        EXPECT_EQ(Field(wav, 16, 4), 16u);
        EXPECT_EQ(Field(wav, 20, 2), 1u);  // PCM
        EXPECT_EQ(Field(wav, 22, 2), 1u);  // mono
        EXPECT_EQ(Field(wav, 24, 4), static_cast<std::uint32_t>(kToneSampleRate));
        EXPECT_EQ(Field(wav, 28, 4), static_cast<std::uint32_t>(2 * kToneSampleRate));
        EXPECT_EQ(Field(wav, 32, 2), 2u);
        EXPECT_EQ(Field(wav, 34, 2), 16u);
        EXPECT_EQ(wav.mid(36, 4), "data");
        EXPECT_EQ(Field(wav, 40, 4), static_cast<std::uint32_t>(wav.size() - 44));

        const int ms = WavDurationMs(wav).value_or(-1);
        EXPECT_GE(ms, 300);
        EXPECT_LE(ms, c.maxMs);

        const std::vector<std::int16_t> samples = Samples(wav);
        EXPECT_EQ(samples.front(), 0);  // starts and ends in silence: no click
        EXPECT_EQ(samples.back(), 0);
        int loudest = 0;
        for (const std::int16_t s : samples) {
            loudest = std::max(loudest, std::abs(int{s}));
        }
        EXPECT_NEAR(loudest, 0.7 * 32767, 2);  // loud enough, never clipped
    }
}

TEST(Sounds, NotesSoundAtTheirPitchAndTime) {
    const int rate = 8000;
    const Chime notes[] = {{0.1, 500.0, 0.4, 1.0}};
    const std::vector<std::int16_t> samples = RenderChimes(notes, rate, 0.5);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(0.5 * rate));
    // silent until it is struck
    EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + 0.1 * rate,
                            [](std::int16_t s) { return s == 0; }));
    // the fundamental rules the sound: zero crossings at twice its frequency
    const std::size_t from = static_cast<std::size_t>(0.11 * rate);
    const std::size_t to = static_cast<std::size_t>(0.31 * rate);
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if ((samples[i - 1] < 0) != (samples[i] < 0)) {
            ++crossings;
        }
    }
    EXPECT_NEAR(crossings, 2 * 500 * 0.2, 4);
}

TEST(Icons, DrawTheDiscWithItsCurveAtEverySize) {
    for (const int size : kIconSizes) {
        SCOPED_TRACE(size);
        const QImage icon = ProgramIconPicture(size);
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);  // round: the corners stay clear
        const QColor disc = icon.pixelColor(size * 3 / 4, size / 4);
        EXPECT_EQ(disc.alpha(), 255);
        EXPECT_GT(disc.blue(), disc.red() + 60);
        if (size >= 32) {
            // the decay curve's white foot near the bottom right
            const QColor curve = icon.pixelColor(size * 22 / 32, size * 94 / 128);
            EXPECT_GT(curve.red(), 200) << curve.name().toStdString();
        }
    }
}

}  // namespace
}  // namespace kaven

#include "FakeClock.h"
#include "app/ui/QtSound.h"
#include "base/BinaryRecord.h"
#include "base/FileIo.h"
#include "base/WavDuration.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// A stop sound whose header claims one byte a second: 2 MB of it would play
// for 23 days.
TEST(QtSound, ADamagedSoundHoldsUpTheProgramForSecondsNotDays) {
    QTemporaryDir dir;
    BinaryRecord wav;
    wav.SetBytes(1, "RIFF");
    wav.SetBytes(9, "WAVEfmt ");
    wav.SetInt16(17, 16);
    wav.SetInt16(29, 1);  // byte rate
    wav.SetBytes(37, "data");
    constexpr std::uint32_t kDataSize = 2'000'000;
    wav.SetInt16(41, static_cast<std::int16_t>(kDataSize & 0xFFFFu));
    wav.SetInt16(43, static_cast<std::int16_t>(kDataSize >> 16u));
    QByteArray bytes = wav.Bytes();
    bytes.append(QByteArray(kDataSize, '\0'));
    const QString path = QDir(dir.path()).filePath(u"stop.wav"_s);
    ASSERT_FALSE(WriteFileAtomically(path, bytes));

    FakeClock clock;
    QtSound sound(clock);
    sound.Play(path, true);
    EXPECT_LE(clock.MonotonicMs(), kLongestSoundWaitMs + 50);
}

}  // namespace
}  // namespace kaven

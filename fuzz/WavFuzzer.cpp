// WAV headers: any bytes give no duration or one of zero or more
// milliseconds, and a wait for the sound never exceeds its cap.
#include "FuzzSupport.h"
#include "base/WavDuration.h"

KAVEN_FUZZ_ENTRY {
    const QByteArray bytes = kaven::fuzz::Bytes(data, size);
    const auto duration = kaven::WavDurationMs(bytes);
    KAVEN_FUZZ_CHECK(!duration || *duration >= 0);
    const int wait = kaven::SoundWaitMs(bytes);
    KAVEN_FUZZ_CHECK(wait >= 0 && wait <= kaven::kLongestSoundWaitMs);
    KAVEN_FUZZ_CHECK(wait == std::min(duration.value_or(0), kaven::kLongestSoundWaitMs));
    return 0;
}

// WAV headers: any bytes give no duration or one of zero or more milliseconds.
#include "FuzzSupport.h"
#include "base/WavDuration.h"

KAVEN_FUZZ_ENTRY {
    const auto duration = kaven::WavDurationMs(kaven::fuzz::Bytes(data, size));
    KAVEN_FUZZ_CHECK(!duration || *duration >= 0);
    return 0;
}

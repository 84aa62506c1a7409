#include "base/WavDuration.h"


#include <algorithm>
#include <cstdint>
#include <limits>

namespace kaven {

namespace {

std::uint32_t UInt32(const QByteArray& bytes, qsizetype offset) {
    std::uint32_t value = 0;
    for (qsizetype i = 3; i >= 0; --i) {
        value = (value << 8u) | static_cast<unsigned char>(bytes[offset + i]);
    }
    return value;
}

}  // namespace

std::optional<int> WavDurationMs(const QByteArray& bytes) {
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") {
        return std::nullopt;
    }
    std::uint32_t byteRate = 0;
    qsizetype offset = 12;
    while (offset + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(offset, 4);
        const std::uint32_t size = UInt32(bytes, offset + 4);
        const qsizetype body = offset + 8;
        if (id == "fmt " && size >= 12 && body + 12 <= bytes.size()) {
            byteRate = UInt32(bytes, body + 8);
        } else if (id == "data") {
            if (byteRate == 0) {
                return std::nullopt;
            }
            // A data chunk cut short by the end of the file plays what is there.
            const auto available = static_cast<std::uint64_t>(bytes.size() - body);
            const std::uint64_t length = std::min<std::uint64_t>(size, available);
            const std::uint64_t ms = length * 1000u / byteRate;
            // A byte rate far too small for the data (a damaged header) gives
            // no duration rather than one wrapped round to any value at all.
            if (ms > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                return std::nullopt;
            }
            return static_cast<int>(ms);
        }
        offset = body + static_cast<qsizetype>(size) + static_cast<qsizetype>(size & 1u);
        if (offset < body) {
            break;
        }
    }
    return std::nullopt;
}

int SoundWaitMs(const QByteArray& bytes) {
    return std::min(WavDurationMs(bytes).value_or(0), kLongestSoundWaitMs);
}

}  // namespace kaven

// The transfer reply and the state it is decoded with: the first bytes set
// the port, the counting windows and the step, the rest is the reply. With
// an instrument only a whole 1027-byte block changes the spectra, each count
// its two bytes high first, and the sums are those of the windows the state
// names; without one the counts are 1..100 whatever came.
#include "FakeClock.h"
#include "FuzzSupport.h"
#include "TestDoubles.h"
#include "app/Program.h"
#include "app/SilentOperator.h"
#include "link/FrameCodec.h"

#include <QTemporaryDir>

#include <algorithm>

namespace {

using namespace kaven;

// Program is built from the members above it, so it is declared last: they exist before it is
// constructed and outlive it when the fixture is destroyed.
struct FuzzProgram {
    QTemporaryDir folder;
    SilentOperator op;
    FakeClock clock;
    RecordingSound sound;
    DeadPort port;
    Program program{QDir(folder.path()), op, clock, sound, port};
};

// Reads past the end give zeros, so even an empty input yields a complete state: port 0, mode 0,
// step 0 and windows of 0..0.
class StateBytes {
public:
    StateBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::int16_t Int16() {
        // The high byte is read in its own statement because the operands of | have no fixed
        // evaluation order. Bytes FF FE give -2.
        const auto high = static_cast<unsigned>(Byte());
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(high << 8u | Byte()));
    }
    std::size_t Used() const { return std::min(at_, size_); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Track 2 follows track 1 directly, its channel 1 at index kChannels + 1. Limits are clamped to
// the channels, and a reversed window sums to 0.
std::int64_t Sum(const Program& p, int track, int low, int high) {
    std::int64_t sum = 0;
    for (int c = std::max(low, 1); c <= std::min(high, kChannels); ++c) {
        sum += p.Spectrum.RawSpectra[static_cast<std::size_t>((track - 1) * kChannels + c)];
    }
    return sum;
}

}  // namespace

KAVEN_FUZZ_ENTRY {
    static FuzzProgram fixture;
    Program& p = fixture.program;
    StateBytes state(data, size);
    p.settings.PortNumber = static_cast<std::int16_t>(state.Byte() % 3);
    p.RoiMode = state.Byte() % 4;
    for (int t = 1; t <= 2; ++t) {
        p.settings.MeasureRoiLow[t] = state.Int16();
        p.settings.MeasureRoiHigh[t] = state.Int16();
        p.settings.PlateauRoiLow[t] = state.Int16();
        p.settings.PlateauRoiHigh[t] = state.Int16();
    }
    const QByteArray reply = fuzz::Bytes(data + state.Used(), size - state.Used());

    p.Spectrum.RawSpectra.fill(7);
    const auto sums = DecodeTransfer(p, reply);

    const bool instrument = p.settings.PortNumber > 0;
    const bool taken = !instrument || reply.size() == kTransferReplyLength;
    for (std::size_t i = 1; i <= 2 * kChannels; ++i) {
        const std::int32_t count = p.Spectrum.RawSpectra[i];
        if (!taken) {
            KAVEN_FUZZ_CHECK(count == 7);
        } else if (instrument) {
            const auto high = static_cast<std::uint8_t>(reply[static_cast<qsizetype>(2 * i - 1)]);
            const auto low = static_cast<std::uint8_t>(reply[static_cast<qsizetype>(2 * i)]);
            KAVEN_FUZZ_CHECK(count == 256 * high + low);
        } else {
            KAVEN_FUZZ_CHECK(count >= 1 && count <= 100);
        }
    }
    KAVEN_FUZZ_CHECK(sums.has_value() == taken);
    // A block in any longer reply is found only at its end, behind its echo.
    const auto block = FindTransferBlock(reply);
    KAVEN_FUZZ_CHECK(!block || (block->size() == kTransferReplyLength && reply.endsWith(*block)));
    if (sums) {
        for (int t = 1; t <= 2; ++t) {
            int low = 1;
            int high = kChannels;
            if (p.RoiMode == 1) {
                low = p.settings.MeasureRoiLow[t];
                high = p.settings.MeasureRoiHigh[t];
            } else if (p.RoiMode == 2) {
                low = p.settings.PlateauRoiLow[t];
                high = p.settings.PlateauRoiHigh[t];
            }
            KAVEN_FUZZ_CHECK((t == 1 ? sums->first : sums->second) == Sum(p, t, low, high));
        }
    }
    return 0;
}

// "kaven.cfg": any bytes load within the load rules, and saving what was
// loaded over the same file loads back the same settings, with the bytes the
// record does not own left as they were. Whatever was loaded, the check of
// the values bound for the instrument lets none through that the instrument's
// frame cannot carry.
#include "FuzzSupport.h"
#include "app/InstrumentValues.h"
#include "app/SettingsFile.h"

#include <cmath>

namespace {

constexpr qsizetype kRecordSize = 150;

// Bytes from..to of the saved record are those of the old file, or zeros
// where the old file was too short to have them.
bool Kept(const QByteArray& saved, const QByteArray& old, qsizetype from, qsizetype to) {
    QByteArray expected = old.mid(from - 1, to - from + 1);
    expected.resize(to - from + 1, '\0');
    return saved.mid(from - 1, to - from + 1) == expected;
}

}  // namespace

KAVEN_FUZZ_ENTRY {
    using namespace kaven;
    const QByteArray bytes = fuzz::Bytes(data, size);
    const Settings settings = DecodeSettings(bytes);
    KAVEN_FUZZ_CHECK(settings.PortNumber >= 0 && settings.PortNumber <= 16);
    KAVEN_FUZZ_CHECK(settings.RowCount >= 1 && settings.RowCount <= 20);
    for (int t = 1; t <= 2; ++t) {
        KAVEN_FUZZ_CHECK(settings.MeasureRoiLow[t] >= 1);
        KAVEN_FUZZ_CHECK(settings.MeasureRoiHigh[t] >= settings.MeasureRoiLow[t]);
        KAVEN_FUZZ_CHECK(settings.PlateauRoiLow[t] >= 1);
        KAVEN_FUZZ_CHECK(settings.PlateauRoiHigh[t] >= settings.PlateauRoiLow[t]);
    }

    const bool sendable = std::isfinite(settings.Hv[1]) && std::isfinite(settings.Hv[2]) &&
                          settings.Hv[1] >= 0 && settings.Hv[2] >= 0 &&
                          settings.Hv[1] <= 65535 && settings.Hv[2] <= 65535 &&
                          settings.MeasureRoiHigh[1] <= 256 && settings.MeasureRoiHigh[2] <= 256;
    KAVEN_FUZZ_CHECK(RunValuesProblem(settings).has_value() == !sendable);
    static_cast<void>(PlateauValuesProblem(settings, {true, true}, settings.RowCount));

    const QByteArray saved = EncodeSettings(settings, bytes);
    KAVEN_FUZZ_CHECK(saved.size() == std::max(bytes.size(), kRecordSize));
    KAVEN_FUZZ_CHECK(Kept(saved, bytes, 7, 10));
    KAVEN_FUZZ_CHECK(Kept(saved, bytes, 103, 104));
    KAVEN_FUZZ_CHECK(saved.mid(kRecordSize) == bytes.mid(kRecordSize));
    KAVEN_FUZZ_CHECK(EncodeSettings(DecodeSettings(saved), {}) == EncodeSettings(settings, {}));
    return 0;
}

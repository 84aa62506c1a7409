// Spectrum files: any bytes give the numbers before the first problem, each
// within its range, and a whole file read and written again reads back the
// same numbers.
#include "FuzzSupport.h"
#include "spectra/SpectrumFile.h"

#include <QByteArrayView>

KAVEN_FUZZ_ENTRY {
    using namespace kaven;
    const SpectrumFileValues values =
        ParseSpectrumFile(QByteArrayView(data, static_cast<qsizetype>(size)));
    KAVEN_FUZZ_CHECK(values.count >= 0 && values.count <= kSpectrumFileNumbers);
    KAVEN_FUZZ_CHECK(values.error.isEmpty() == (values.count == kSpectrumFileNumbers));
    for (int i = 1; i < kSpectrumFileNumbers; ++i) {
        KAVEN_FUZZ_CHECK(values.raw[static_cast<std::size_t>(i)] >= 0);
        KAVEN_FUZZ_CHECK(i < values.count || values.raw[static_cast<std::size_t>(i)] == 0);
    }
    if (values.count < kSpectrumFileNumbers) {
        return 0;
    }
    SpectrumSet set;
    TakeSpectrumFileValues(values, set);
    const SpectrumFileValues again = ParseSpectrumFile(SpectrumFileBytes(set));
    KAVEN_FUZZ_CHECK(again.count == kSpectrumFileNumbers && again.error.isEmpty());
    KAVEN_FUZZ_CHECK(again.time == values.time && again.raw == values.raw);
    return 0;
}

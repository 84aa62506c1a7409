#pragma once

#include "app/SpectrumSet.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

namespace kaven {

struct Program;

// A spectrum file holds the counting time and then the 512 raw counts.
inline constexpr int kSpectrumFileNumbers = 2 * kChannels + 1;

// The spectrum file of a set: 513 lines ended by CR LF, the counting time
// first, then RawSpectra[1..512]; each number as its digits with a blank in
// front (a minus for a negative one) and one blank behind, so 120 reads
// " 120 " and 0 reads " 0 ".
QByteArray SpectrumFileBytes(const SpectrumSet& set);

// The numbers of a spectrum file, taken in order and separated by any run of
// blanks, tabs, commas or line ends. Reading stops at the first problem;
// whatever came before it is kept.
struct SpectrumFileValues {
    int count = 0;  // numbers taken: the time first, then the raw counts 1..count-1
    std::int16_t time = 0;
    std::array<std::int32_t, 2 * kChannels + 1> raw{};  // index 0 unused
    QString error;  // why fewer than 513 numbers were taken; empty when all were
};
SpectrumFileValues ParseSpectrumFile(QByteArrayView bytes);

// The numbers that were read written into the set; the others keep theirs.
void TakeSpectrumFileValues(const SpectrumFileValues& values, SpectrumSet& set);

// Mode 0 writes the program's spectrum set to `path` (replacing the file as
// one step), mode 1 reads the file into SpectrumTime and RawSpectra, any other
// mode does nothing. A failure shows "Chyba při práci se souborem spekter - "
// with the reason; a read keeps the values taken before it. The per-track
// spectra are not touched: callers split the raw counts. Returns whether the
// operation went through without a failure.
bool SpectrumFileIo(Program& program, int mode, const QString& path);

}  // namespace kaven

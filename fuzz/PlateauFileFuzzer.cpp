// Plateau files: any bytes give either nothing or the rows the file holds;
// saving over the same bytes keeps what the program never writes and reads
// back the same table; and a working point found on the curves that were
// read lies on a plateau within the table's rows.
#include "FuzzSupport.h"
#include "base/BinaryRecord.h"
#include "plateau/PlateauAnalysis.h"
#include "plateau/PlateauFile.h"

#include <bit>

namespace {

using namespace kaven;

bool SameBits(float a, float b) {
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

void CheckFit(const PlateauTable& table, int track) {
    PlateauCurve hv{};
    PlateauCurve counts{};
    for (int i = 1; i < kPlateauPoints; ++i) {
        hv[static_cast<std::size_t>(i)] = table.At(i, PlateauTable::kHvColumn);
        counts[static_cast<std::size_t>(i)] = table.At(i, PlateauTable::CountsColumn(track));
    }
    // The step of every scan the program makes: (1200 V - 300 V) / 100.
    const PlateauFit fit = FitPlateau(hv, counts, 9);
    // When no rising window is flat enough none is chosen, and the working
    // row then lies before the table: the analysis says there is none.
    if (fit.outcome != PlateauFit::Outcome::Found || fit.workingRow <= 0) {
        return;
    }
    KAVEN_FUZZ_CHECK(fit.centre >= 1 && fit.centre <= kPlateauPoints);
    KAVEN_FUZZ_CHECK(fit.start >= 1 && fit.start <= fit.workingRow);
    KAVEN_FUZZ_CHECK(fit.workingRow <= fit.end && fit.end <= kPlateauPoints);
}

}  // namespace

KAVEN_FUZZ_ENTRY {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const PlateauFileRead read = DecodePlateauFile(bytes);
    KAVEN_FUZZ_CHECK(read.usable || !read.error.isEmpty());
    KAVEN_FUZZ_CHECK(!read.error.isEmpty() || bytes.size() >= kPlateauFileSize);
    if (!read.usable) {
        return 0;
    }
    const PlateauTable& table = read.content.table;
    const QByteArray saved =
        EncodePlateauFile(table, 650.0f, read.content.measureTime, 700.0f,
                          QDateTime(QDate(2026, 3, 14), QTime(9, 30, 5)), bytes);
    KAVEN_FUZZ_CHECK(saved.size() == std::max(bytes.size(), kPlateauFileSize));
    // The bytes never written, and anything behind the record.
    const BinaryRecord before(bytes);
    for (const qsizetype position :
         {qsizetype{1205}, qsizetype{1600}, qsizetype{2059}, qsizetype{2064}}) {
        if (before.Covers(position, 1)) {
            KAVEN_FUZZ_CHECK(saved[position - 1] == bytes[position - 1]);
        }
    }
    KAVEN_FUZZ_CHECK(saved.mid(kPlateauFileSize) == bytes.mid(kPlateauFileSize));

    const PlateauFileRead again = DecodePlateauFile(saved);
    KAVEN_FUZZ_CHECK(again.usable && again.error.isEmpty());
    KAVEN_FUZZ_CHECK(again.content.measureTime == read.content.measureTime);
    for (int row = 1; row <= kPlateauPoints; ++row) {
        for (int column = 1; column <= 3; ++column) {
            KAVEN_FUZZ_CHECK(SameBits(again.content.table.At(row, column), table.At(row, column)));
        }
    }
    CheckFit(table, 1);
    CheckFit(table, 2);
    return 0;
}

#pragma once

#include <QList>
#include <QString>

#include <cstdint>

namespace kaven {

inline constexpr int kChamberNameWidth = 10;

// One measuring chamber of the register with its latest background and
// efficiency.
struct ChamberRecord {
    QString Name;              // always in its 10-character blank-padded form
    float BackgroundCounts = 0;
    float Efficiency = 0;      // 1/(Bq.s)
    QString DeterminationDate; // 16 characters, "dd.mm.yyyy hh:nn" when written by a background save
    std::int16_t BackgroundTime = 0;  // s

    bool operator==(const ChamberRecord&) const = default;
};

// The register in its order; never empty in memory (one blank record stands in).
using ChamberList = QList<ChamberRecord>;

}  // namespace kaven

#pragma once

#include "base/PerTrack.h"

#include <QString>

#include <cstdint>

namespace kaven {

// Working point of one track and the reference source (etalon) it was
// determined with.
struct WorkingPointRecord {
    float EtalonActivity = 0;      // kBq
    QString EtalonNumber;          // identification, 20 characters in the file
    QString EtalonRefDate;         // reference date of the activity, as typed, 10 characters
    float Efficiency = 0;          // 1/(Bq.s) at the working point
    float PlateauLength = 0;       // V, from the last accepted plateau analysis
    float RelativeSlope = 0;       // %, from the last accepted plateau analysis

    bool operator==(const WorkingPointRecord&) const = default;
};

// The installation's settings that survive a restart ("kaven.cfg").
struct Settings {
    std::int16_t PortNumber = 0;  // 1 = COM1 ... 16; 0 = no instrument
    std::int16_t RowCount = 10;   // rows of each run table, 1..20
    PerTrack<WorkingPointRecord> WorkingPoint;
    PerTrack<float> SpareFactor;  // kept in the file, read by no computation
    PerTrack<float> Hv;           // detector high voltage, V
    // Counting windows (channels of the 256-channel spectra), for measurements
    // and for the plateau scan.
    PerTrack<std::int16_t> MeasureRoiLow{1, 1};
    PerTrack<std::int16_t> MeasureRoiHigh{255, 255};
    PerTrack<std::int16_t> PlateauRoiLow{1, 1};
    PerTrack<std::int16_t> PlateauRoiHigh{255, 255};
    float KAlpha = 0;                // quantile k(1-alpha), decision threshold
    float KBeta = 0;                 // quantile k(1-beta), detection limit
    std::int16_t ResultsAsNda = 0;   // -1: activities below the detection limit read " < NDA"
    float RelativeUncertainty = 0;   // relative standard uncertainty added to the counting one

    bool operator==(const Settings&) const = default;
};

}  // namespace kaven

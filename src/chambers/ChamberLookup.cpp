/*
 * Answers register queries by chamber name through one linear search; a missing name yields 0 from
 * both value lookups.
 */
#include "chambers/ChamberLookup.h"

namespace kaven {

qsizetype FindChamber(const ChamberList& chambers, const QString& name) {
    for (qsizetype i = 0; i < chambers.size(); ++i) {
        if (chambers[i].Name == name) {
            return i;
        }
    }
    return -1;
}

float FindChamberEfficiency(const ChamberList& chambers, const QString& name) {
    const qsizetype i = FindChamber(chambers, name);
    // A stored efficiency of 0 gives the same answer, so a caller that must tell the two apart
    // asks FindChamber.
    return i < 0 ? 0.0f : chambers[i].Efficiency;
}

float FindChamberBackground(const ChamberList& chambers, const QString& name, std::int16_t& time) {
    const qsizetype i = FindChamber(chambers, name);
    if (i < 0) {
        return 0.0f;
    }
    time = chambers[i].BackgroundTime;
    return chambers[i].BackgroundCounts;
}

}  // namespace kaven

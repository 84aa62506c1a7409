#pragma once

#include <QString>

#include <optional>

namespace kaven {

struct Program;

// What the plateau window hands to the service settings for one track: the
// HV, and the texts that the working-point grid of the service settings
// shows in the track's row (the efficiency, and after an analysis the plateau
// length and the relative slope too).
struct WorkingPointHandOver {
    int track = 1;
    float hv = 0.0f;
    QString efficiency;
    std::optional<QString> plateauLength;
    std::optional<QString> relativeSlope;
};

// The one way from the plateau window into the service settings: takes the
// values into Settings.Hv[t] and Settings.WorkingPoint[t], each text read as a
// decimal number the way the service settings read their grid, and saves the
// settings.
void HandOverWorkingPoint(Program& program, const WorkingPointHandOver& handOver);

}  // namespace kaven

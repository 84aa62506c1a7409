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

// The one way from the plateau window into the service settings: into the
// service settings window where there is one (the operator confirms there);
// else the values go into Settings.Hv[t] and Settings.WorkingPoint[t], each
// text read as a decimal number the way the service settings read their grid,
// and the settings are saved.
void HandOverWorkingPoint(Program& program, const WorkingPointHandOver& handOver);

}  // namespace kaven

#include "plateau/ServiceHandOver.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "base/TextNumbers.h"

namespace kaven {

void HandOverWorkingPoint(Program& program, const WorkingPointHandOver& handOver) {
    // With the service settings window the operator sees the values there
    // and stores them with its "&Ok"; without it they are stored here.
    if (program.Op.HandOverToServiceSettings(handOver.track, handOver.hv, handOver.efficiency,
                                             handOver.plateauLength, handOver.relativeSlope,
                                             handOver.plateauLength.has_value())) {
        return;
    }
    const int track = handOver.track;
    program.settings.Hv[track] = handOver.hv;
    WorkingPointRecord& point = program.settings.WorkingPoint[track];
    point.Efficiency = ParseDecimal(handOver.efficiency);
    if (handOver.plateauLength) {
        point.PlateauLength = ParseDecimal(*handOver.plateauLength);
    }
    if (handOver.relativeSlope) {
        point.RelativeSlope = ParseDecimal(*handOver.relativeSlope);
    }
    SaveSettings(program);
}

}  // namespace kaven

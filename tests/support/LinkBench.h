#pragma once

#include "FakeClock.h"
#include "ScriptedOperator.h"
#include "TestDoubles.h"
#include "app/Program.h"
#include "sim/InstrumentModel.h"
#include "sim/SimulatedPort.h"

#include <QTemporaryDir>

namespace kaven {

// A program wired to the simulated instrument through the in-process port,
// on the fake clock: an hour of measuring runs in milliseconds.
struct LinkBench {
    explicit LinkBench(sim::Faults faults = {}, int baud = 0) : model(11, faults, baud) {
        program.settings.PortNumber = 1;
        program.SimulationRandom.seed(kTestSimulationSeed);
        // The detectors at a working point: a START at 0 V asks first.
        program.settings.Hv[1] = 650;
        program.settings.Hv[2] = 650;
    }

    int Count(const QByteArray& needle) const { return static_cast<int>(port.Written().count(needle)); }

    QTemporaryDir folder;
    ScriptedOperator op;
    FakeClock clock;
    RecordingSound sound;
    sim::InstrumentModel model;
    sim::SimulatedPort port{model, clock};
    Program program{QDir(folder.path()), op, clock, sound, port};
};

}  // namespace kaven

/*
 * Bundles a Program with the doubles it runs on, so that a test can script the operator, move the
 * clock and read back sounds and journal lines.
 */
#pragma once

#include "FakeClock.h"
#include "ScriptedOperator.h"
#include "TestDoubles.h"
#include "app/Program.h"

#include <QTemporaryDir>

#include <memory>

namespace kaven {

// A program in a fresh temporary program folder with scripted services.
struct TestProgram {
    TestProgram() {
        program->SetJournal(journal);
        program->SimulationRandom.seed(kTestSimulationSeed);
    }

    QTemporaryDir folder;
    ScriptedOperator op;
    FakeClock clock;
    RecordingSound sound;
    DeadPort port;
    RecordingJournal journal;
    // Declared last, so the services it is given exist before it and outlive it.
    std::unique_ptr<Program> program =
        std::make_unique<Program>(QDir(folder.path()), op, clock, sound, port);

    Program& operator*() { return *program; }
    Program* operator->() { return program.get(); }
    QString File(const QString& name) const { return QDir(folder.path()).filePath(name); }
};

}  // namespace kaven

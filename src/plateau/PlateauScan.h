#pragma once

#include <QString>

#include <optional>

namespace kaven {

struct Program;
struct PlateauSession;
struct PlateauState;
class PlateauSheet;

// The HV scan of the tracks chosen in the state: both detectors to 0 V, the
// counting time set, then from PlateauHvLow to PlateauHvHigh in steps of
// PlateauHvStep the HV of each track still counting, 2 s to settle, a count
// and the transfer; each step's counts in the plateau counting window go into
// the plateau table, the window's table and the track's chart. A track is
// finished when twice its count rate exceeds three times its etalon activity
// (above the first step) or at the top voltage: the status line says so and
// its HV returns to PlateauHvLow, yet it is still counted at every later
// step. The scan ends when every chosen track is finished, when the other
// track counts 50 or less, after the top voltage, or at once on STOP or
// when a command fails (its box shown); a step counts only with the counts
// its transfer delivered.
void RunPlateauScan(Program& program, PlateauState& state, PlateauSheet& sheet);

// The window's "Start": the tracks, the file name and the counting time from
// the operator, the scan, the analysis of each chosen track, the question
// whether to set the new HVs in the instrument, the plateau file, and the
// window closed. A scan ended by "Stop" is analysed and saved all the same.
// When the file cannot be saved the window stays open with the measurement,
// so that it can be saved elsewhere.
void StartPlateauMeasurement(PlateauSession& session);

// The window's "Stop": the stop command to the instrument, which ends a
// running scan at once.
void StopPlateauScan(Program& program);

// The plateau file name asked for at the start: the path in the program
// folder's "PLT", confirmed over an existing file; empty when cancelled.
QString AskPlateauFilePath(Program& program);

// The counting time per step asked for at the start, 1..10800 s; empty when cancelled.
std::optional<int> AskCountingTime(Program& program);

}  // namespace kaven

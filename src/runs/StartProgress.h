#pragma once

namespace kaven {

struct Program;
struct StartOutcome;

// The progress of a START as the run driver reports it to Program::Progress.

// The plan from the rows at the run positions: which rows are measured, in
// how many repeats of which counting time, with the settling of the voltages,
// the waits between the commands and the bytes on the line.
void BeginStartProgress(Program& program);
// Repeat `repeat` begins, with Repeats and MeasureTime as it uses them.
void RepeatBegins(Program& program, int repeat);
// The repeat's counts are in the rows.
void RepeatDone(Program& program, int repeat);
// The finished notice, with the progress waiting for the operator meanwhile;
// `stopped` when the START ended before its last repeat.
void CallOperator(Program& program, bool stopped);
// The end of the START: the status line says how it ended, when, and what was
// measured (or after which repeat it was stopped, and by what).
void EndStartProgress(Program& program, const StartOutcome& outcome);

}  // namespace kaven

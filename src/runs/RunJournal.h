#pragma once

#include <QString>

namespace kaven {

struct Program;
struct StartOutcome;

// The journal's lines for a START: what it measures (the results file, the
// row of each track, both HVs) and how it ended.
QString RunStartEvent(const Program& program);
QString RunEndEvent(const StartOutcome& outcome);

}  // namespace kaven

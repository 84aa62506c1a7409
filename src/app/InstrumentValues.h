#pragma once

#include "app/Settings.h"
#include "base/PerTrack.h"

#include <QString>

#include <optional>

namespace kaven {

struct Program;

// Values that go to the instrument or decide what is counted, checked before
// a run or a command: a value the instrument's frame cannot carry (it would be
// sent as some other value, a NaN as 0 V) or a counting window outside the
// spectrum stops the work with the reason, in the operator's words. Each
// answer is empty when the values may go.

inline constexpr double kHighestFrameValue = 65535.0;  // 16 bits, volts or seconds
inline constexpr int kLongestCountingTime = 16382;     // s

std::optional<QString> HvProblem(int track, double volts);
std::optional<QString> CountingTimeProblem(double seconds);
// The measurement window (plateau false) or the plateau window of a track.
std::optional<QString> CountingWindowProblem(const Settings& settings, int track, bool plateau);

// A START: both HVs are sent and both measurement windows summed.
std::optional<QString> RunValuesProblem(const Settings& settings);
// A plateau scan of the chosen tracks: their plateau windows and the counting
// time of a step (the HVs of the scan are its own).
std::optional<QString> PlateauValuesProblem(const Settings& settings, const PerTrack<bool>& chosen,
                                            int measureTime);

// Shows the problem in an error box and notes it in the journal; true when
// there was one, and the work must not begin.
bool RefuseInstrumentValues(Program& program, const std::optional<QString>& problem);

}  // namespace kaven

#pragma once

#include <QStringList>

#include <optional>

namespace kaven {

struct Program;
class RunTable;
struct Settings;

// One output line of a water-sample row: "track=T row=R" and then either the
// limits ("y= u_y= decision_threshold= detection_limit= best_estimate=
// u_best_estimate= lower_limit= upper_limit= effect=yes|no", numbers to five
// significant digits) or "error=" and the reason to the end of the line.
// Nothing for a row of another kind.
QString LimitsLine(const RunTable& table, int track, int row, const Settings& settings,
                   double gamma);

// "iso11929 IN.rad [--gamma G]": the line of every water-sample row of both
// tables, track 1 first. Exit 3 when a row could not be evaluated.
int RunIso11929Command(Program& program, const QStringList& arguments);

// The value of "--gamma G" among `arguments` (removed from them), 0.05 without
// one; nothing for a value that is not a number between 0 and 1 or a missing one.
std::optional<double> TakeGammaOption(QStringList& arguments);

}  // namespace kaven

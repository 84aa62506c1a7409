#pragma once

#include <QDir>
#include <QString>

#include <optional>

namespace kaven {

// The name with every "." replaced by "_", same length: the name under which
// saving the register makes sure an efficiency history exists.
QString SafeChamberFileName(const QString& name);

// Why a name cannot be a chamber's: its history files are named after it, and
// a "/", a "\" or ".." would put them outside the folders "UCI" and "POZ".
// The message for the operator, or nothing when the name is fine.
std::optional<QString> ChamberNameProblem(const QString& name);

// The history files of a chamber, the padded name with its blanks:
// "UCI/<name>.UCI" and "POZ/<name>.POZ" in the program folder. Nothing for a
// name that ChamberNameProblem refuses.
std::optional<QString> EfficiencyHistoryPath(const QDir& home, const QString& name);
std::optional<QString> BackgroundHistoryPath(const QDir& home, const QString& name);

}  // namespace kaven

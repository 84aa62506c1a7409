#pragma once

#include <QString>

namespace kaven {

class Operator;
struct HistoryError;

// Failures of writing the register or a chamber's history after an
// evaluation, shown in the calculation error box: the history's overflow,
// a damaged history, a file that could not be written; a chamber name that
// cannot name a file gets the register's own explanation.
void ReportRegisterSaveError(Operator& op, const QString& reason);
void ReportHistoryError(Operator& op, const QString& name, const HistoryError& error);

}  // namespace kaven

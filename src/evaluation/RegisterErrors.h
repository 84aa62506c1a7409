#pragma once

#include <QString>

#include <optional>

namespace kaven {

class Operator;
struct HistoryError;
struct Program;

// Failures of writing the register or a chamber's history after an
// evaluation, shown in the calculation error box: the history's overflow,
// a damaged history, a file that could not be written; a chamber name that
// cannot name a file gets the register's own explanation.
void ReportRegisterSaveError(Operator& op, const QString& reason);
void ReportHistoryError(Operator& op, const QString& name, const HistoryError& error);

// Notes an entry added to the history `file` of a chamber, or why it was not.
void JournalHistoryAppend(Program& program, const QString& file,
                          const std::optional<HistoryError>& error);

}  // namespace kaven

#pragma once

#include <QStringList>

namespace kaven {

struct Program;
struct ChamberRecord;
struct HistoryEntry;

// A chamber as one line: name, background counts, efficiency, date of
// determination, background time, TAB-separated; texts as stored (with their
// blanks), numbers in the C locale.
QString ChamberLine(const ChamberRecord& chamber);

// "chambers": the register of the program folder, one line per chamber. The
// tool creates no "komory.cfg" where there is none.
int RunChambersCommand(Program& program);

// "history FILE": a chamber's history, one line per entry, TAB-separated:
// for ".UCI" the date and the efficiency; for ".POZ" the date, the count rate,
// the counts and the time; a missing file is an error, as in the register.
// `arguments` are the words after the command name.
int RunHistoryCommand(Program& program, const QStringList& arguments);

}  // namespace kaven

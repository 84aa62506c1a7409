#pragma once

#include "app/RunTable.h"
#include "base/PerTrack.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace kaven {

struct Program;

// A results file (".rad"): both run tables as CP1250 text with CR LF line
// ends. Line 1 "NEW", line 2 the row count n with a blank on either side,
// then for track 1 and then track 2 the header row and rows 1..n, each line
// the texts of columns 1..25, each followed by one TAB. A file whose first
// line is not "NEW" is the older layout, whose rows lack the sample number:
// its field k (k >= 2) belongs in column k + 1.
struct ResultsFileContent {
    bool currentLayout = true;
    bool hasRowCount = false;  // the file reaches its row-count line at all
    // Line 2 is the row count as this program writes it (a whole number); it
    // is missing when line 2 is already a table line.
    bool rowCountReadable = false;
    QString rowCountLine;      // line 2 as it stands, for the operator
    qint64 declaredRows = 0;   // n as the file states it
    // The rows each track's part of the file holds, found by its header
    // lines, whatever the count line says.
    PerTrack<qint64> fileRows{0, 0};
    int rowCount = 1;  // the rows the tables get: the rows of the file limited to 1..20
    // Per track, rowCount rows of the texts of columns 1..25 (index 0 is column 1).
    PerTrack<QList<QStringList>> rows;
    bool truncated = false;  // the file ends before the 2n + 4 lines it announces
    // The second header line was not found: the rows were laid out by the
    // count line alone, and lines it does not account for are not loaded.
    bool tracksUnclear = false;
    // Table lines holding text after column 25: the tables have no room for it.
    int linesWithExtraFields = 0;
    // The lines end with a lone CR (no LF anywhere); they are read as lines.
    bool loneCrLineEnds = false;
    // The file begins with a UTF-8 byte-order mark (an editor's); when the
    // rest is valid UTF-8 it is read as such.
    bool byteOrderMark = false;
    // Characters of the file that the program's code page cannot hold: saved
    // again, they would become "?".
    bool charactersOutsideCodePage = false;

    qint64 rowsInFile() const { return std::max(fileRows[1], fileRows[2]); }
    bool tooManyRows() const { return rowsInFile() > RunTable::kMaxRows; }
    // The count line disagrees with the rows the file holds.
    bool countDisagrees() const {
        return !rowCountReadable || declaredRows != fileRows[1] || declaredRows != fileRows[2];
    }
    bool damaged() const { return truncated || tracksUnclear; }
    // Why saving the tables over the file would lose part of it, in words
    // for the operator; empty when the tables hold all of it.
    QString leftOut() const;
};

// Reads no further than the lines the file holds, whatever its row count.
ResultsFileContent DecodeResultsFile(const QByteArray& bytes);

// Both tables in the current layout. A TAB, CR or LF inside a cell would break
// the line structure, so each becomes a blank.
QByteArray EncodeResultsFile(const PerTrack<RunTable>& tables);

// Writes both tables to `path` as one step (the old file stays whole when
// writing fails, and the failure is shown) and sets the caption. A save over
// a file loaded in this session whose content the tables could not take
// whole is refused, with nothing written (SaveWouldDestroy).
bool SaveResultsFile(Program& program, const QString& path);

// The same without a box: why the file was not saved (the journal notes it
// too), nothing when it was. For the saves in the midst of a run, whose
// failure must not hold the series until someone answers.
std::optional<QString> SaveResultsFileUnshown(Program& program, const QString& path);

// Whether saving to `path` would destroy what the tables left out when that
// file was loaded (rows beyond 20, text beyond the last column); if so the
// operator is told which file, what would be lost and what to do instead.
bool SaveWouldDestroy(Program& program, const QString& path);

// Replaces both tables and the settings' row count with the file's content,
// colours the input cells by kind and sets the caption. A file that cannot be
// read, or ends before its row count, changes nothing and says why; more than
// 20 rows gives the warning and the first 20, text beyond the last column a
// warning too, and the file is then kept from being saved over; a file that
// ends early loads what it holds and says so, as does a file whose lines end
// with a lone CR.
bool LoadResultsFile(Program& program, const QString& path);

}  // namespace kaven

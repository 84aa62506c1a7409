#pragma once

#include "app/RunTable.h"

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <array>

namespace kaven {

struct Program;

// What the track window opens over a cell when the operator asks to edit it.
enum class CellEditor { None, KindList, ChamberPicker, Text, DateTime, ResultsDialog };

CellEditor EditorFor(const RunTable& table, int row, int column);

// The kinds the kind list offers, in its order.
inline constexpr std::array<QStringView, 4> kKindChoices = {RowKind::Background, RowKind::Sample,
                                                               RowKind::Calibration, RowKind::Spectrum};

// The entry the kind list opens with: the cell's kind; else the kind of the
// row above ("POZ" on the first row or below a POZ row); else the list's
// previous choice.
QString KindListStart(const RunTable& table, int row, const QString& previousChoice);

// The sample-number suggestion for an empty cell below a filled one: a number
// plus 1; else the last digit d replaced by the first character of d + 1;
// else the text as it is. `base` carries the base of the previous suggestion
// for a row whose cell above is empty too.
QString SuggestSampleNumber(const RunTable& table, int row, QString& base);

// The text the text editor opens with (columns 2, 4, 5, 6, 9, 14, 19).
QString TextEditorStart(const RunTable& table, int row, int column, QString& suggestionBase);

// The five fields of the date-time editor: day, month, year, hour, minute.
using DateTimeFields = std::array<QString, 5>;
DateTimeFields DateTimeStart(const QString& cell, const QDateTime& now);

// Committing the kind list: the code into column 1 and the row coloured for
// it; with `setHeader` (Enter, not a click elsewhere) also the activity header.
void CommitKind(RunTable& table, int row, const QString& kind, bool setHeader);

// Committing the chamber list: the padded name into column 3, then the
// chamber's efficiency and background for VZO, its background for UCI, and an
// empty efficiency cell for any other kind.
void CommitChamber(Program& program, RunTable& table, int row, const QString& name);

// Committing the text editor: the text as typed, then the factor that follows
// from it (C from column 5 of a VZO or UCI row, D from column 9, A from
// column 19). False when the editor must stay open: a t1 below 7 days, after
// the box that says so. A factor that cannot be computed is left alone.
bool CommitText(Program& program, RunTable& table, int row, int column, const QString& text);

// Committing the date-time editor: "dd.mm.yyyy hh:nn" from the fields as
// typed, then factor D again when the three cells it reads allow.
void CommitDateTime(RunTable& table, int row, int column, const DateTimeFields& fields);

// Delete on the table: empties the cell; on column 1 the row loses its colours too.
void DeleteCell(RunTable& table, int row, int column);

// Ctrl+Tab: columns 1 to 5 of every row into the same rows of `to`, uncoloured.
void CopyLayout(const RunTable& from, RunTable& to);

// Ctrl+C: the selected block as text, each cell led by a blank, TAB between
// cells, CR LF after each row; the header row first when the block starts on
// row 1, the row numbers too when it starts on column 1.
QString SelectionText(const RunTable& table, int row1, int column1, int row2, int column2);

}  // namespace kaven

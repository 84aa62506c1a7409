/*
 * Holds the rules for editing a track's table: which editor a cell opens, what that editor starts
 * with, and what a commit writes. An edit passes from EditorFor through one of the start functions
 * to the matching commit function. Commits write the cell first and then derive the dependent
 * cells, because the factor calculations read their inputs back from the table. Copying a layout
 * to the other table and turning a selection into text work on the cells alone.
 */
#include "runs/RunTableEditing.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/RunTable.h"
#include "base/DateTimeText.h"
#include "base/NumberFormat.h"
#include "base/TextNumbers.h"
#include "chambers/ChamberLookup.h"
#include "evaluation/CalculationTrap.h"
#include "evaluation/CorrectionFactors.h"
#include "evaluation/RowQuantities.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

QString RowCode(const RunTable& table, int row) {
    return table.Cell(row, Code);
}

// The part of a cell after its first "/"; empty without one.
QString AfterSlash(const QString& cell) {
    const qsizetype slash = cell.indexOf(u'/');
    return slash < 0 ? QString() : cell.mid(slash + 1).trimmed();
}

// A text that is a number as a whole, with a decimal point or comma.
bool IsNumber(const QString& text) {
    static const QRegularExpression number(uR"(^\s*[+-]?(\d+([.,]\d*)?|[.,]\d+)\s*$)"_s);
    return number.match(text).hasMatch();
}

}  // namespace

CellEditor EditorFor(const RunTable& table, int row, int column) {
    const QString code = RowCode(table, row);
    switch (column) {
        case Code:
            return CellEditor::KindList;
        case Chamber:
            return CellEditor::ChamberPicker;
        case SampleNo:
        case Description:
        case TimeRepeats:
        case Volume:
        case CirculationMinutes:
        case ParamA:
            return CellEditor::Text;
        case SamplingTime:
        case CirculationStart:
            return CellEditor::DateTime;
        case BackgroundCounts:
            // A background row has its results dialog on the background counts, every other kind
            // on the sample counts; a row without a kind opens it on neither.
            return code == RowKind::Background ? CellEditor::ResultsDialog : CellEditor::None;
        case SampleCounts:
            return code != RowKind::Background && !code.isEmpty() ? CellEditor::ResultsDialog : CellEditor::None;
        case Activity:
            return code == RowKind::Calibration ? CellEditor::Text : CellEditor::None;
        default:
            return CellEditor::None;
    }
}

QString KindListStart(const RunTable& table, int row, const QString& previousChoice) {
    // Narrower than kKindChoices: a spectrum row is not accepted here, so its list opens by the
    // row above or the previous choice.
    const auto offered = [](QStringView code) {
        return code == RowKind::Background || code == RowKind::Sample || code == RowKind::Calibration;
    };
    const QString own = RowCode(table, row);
    if (offered(own)) {
        return own;
    }
    if (row <= 1) {
        return RowKind::Background.toString();
    }
    const QString above = RowCode(table, row - 1);
    if (offered(above)) {
        return above;
    }
    return previousChoice;
}

// Needs a row of at least 2 to read a sample above; TextEditorStart sees to that by not calling it
// for the first row. With "12,5" above, the suggestion is 13.5 written with the program's decimal
// separator; with "V12" above, it is "V13".
QString SuggestSampleNumber(const RunTable& table, int row, QString& base) {
    const QString above = table.Cell(row - 1, SampleNo);
    // An empty cell above leaves `base` alone, so the suggestion comes from the last filled cell
    // seen. The suggestion itself is not stored in `base`.
    if (!above.isEmpty()) {
        base = above;
    }
    if (IsNumber(base)) {
        QString next = QString::number(LeadingNumber(ToDecimalPoint(base)) + 1, 'g', 15);
        return next.replace(u'.', DecimalSeparator());
    }
    if (!base.isEmpty() && base.back().isDigit()) {
        const int digit = base.back().digitValue();
        return base.left(base.size() - 1) + QString::number(digit + 1).front();
    }
    return base;
}

QString TextEditorStart(const RunTable& table, int row, int column, QString& suggestionBase) {
    const QString cell = table.Cell(row, column);
    const bool firstRow = row <= 1;
    if (column == SampleNo) {
        return !cell.isEmpty() || firstRow ? cell : SuggestSampleNumber(table, row, suggestionBase);
    }
    if (column == ParamA) {
        if (!cell.isEmpty()) {
            // CommitText replaces a typed t1 by a factor text, so the editor offers only the part
            // after the slash: a cell "0,95/8" opens as "8". A cell without a slash opens empty on
            // track 1 and unchanged on track 2.
            if (cell.contains(u'/')) {
                return AfterSlash(cell);
            }
            return table.Track() == 1 ? QString() : cell;
        }
        return firstRow ? QString() : AfterSlash(table.Cell(row - 1, ParamA));
    }
    if (cell.isEmpty() && !firstRow) {
        return table.Cell(row - 1, column);
    }
    return cell;
}

DateTimeFields DateTimeStart(const QString& cell, const QDateTime& now) {
    if (cell.isEmpty()) {
        return {FormatDateTime(now, u"dd"), FormatDateTime(now, u"mm"),
                FormatDateTime(now, u"yyyy"), FormatDateTime(now, u"hh"),
                FormatDateTime(now, u"nn")};
    }
    // Cuts by fixed positions, matching the "dd.mm.yyyy hh:nn" that CommitDateTime writes; a
    // change of that layout must be made in both. A cell that is too short yields empty fields,
    // since QString::mid returns nothing past the end.
    return {cell.mid(0, 2), cell.mid(3, 2), cell.mid(6, 4), cell.mid(11, 2), cell.mid(14, 2)};
}

void CommitKind(RunTable& table, int row, const QString& kind, bool setHeader) {
    table.SetCell(row, Code, kind);
    if (setHeader) {
        table.SetActivityHeader(kind);
    }
    table.MarkRowKind(row, kind);
}

void CommitChamber(Program& program, RunTable& table, int row, const QString& name) {
    table.SetCell(row, Chamber, name);
    const QString code = RowCode(table, row);
    if (code == RowKind::Sample || code == RowKind::Calibration) {
        if (code == RowKind::Sample) {
            table.SetCell(row, Efficiency,
                          GeneralText(FindChamberEfficiency(program.Chambers, name)));
        }
        std::int16_t time = 0;
        // Fills `time` as well as returning the counts, so it has to run before the cell text is
        // put together. 120 counts in 3600 s would be stored as "120/3600".
        const float counts = FindChamberBackground(program.Chambers, name, time);
        table.SetCell(row, BackgroundCounts,
                      FormatNumber(counts, u"###0") + u'/' + FormatNumber(time, u"####0"));
    } else {
        // Clears an efficiency left from a time when the row was a sample. A calibration row does
        // not come here and keeps its efficiency cell.
        table.SetCell(row, Efficiency, QString());
    }
}

bool CommitText(Program& program, RunTable& table, int row, int column, const QString& text) {
    // Stored before any calculation, since the factor functions take only the table and the row.
    // It therefore stays in the cell even when the t1 check below returns false or a calculation
    // fails.
    table.SetCell(row, column, text);
    try {
        const QString code = RowCode(table, row);
        if (column == TimeRepeats && (code == RowKind::Sample || code == RowKind::Calibration)) {
            ComputeCFromTime(table, row);
        } else if (column == CirculationMinutes) {
            ComputeDFromTimes(table, row);
        } else if (column == ParamA) {
            const float t1 = ParseDecimal(text);
            // Exactly 7 is accepted; 6.5 brings the message and keeps the editor open.
            if (t1 < 7) {
                program.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                                       u"Podle ČSN 75 7624 musí být T>=7 dní"_s);
                return false;
            }
            // Overwrites the typed t1 with the factor and t1 together, the form TextEditorStart
            // takes apart again.
            table.SetCell(row, ParamA, FactorText(FactorA(t1), t1));
        }
    } catch (const CalculationFailure&) {
        // a value that cannot be read leaves the factor as it was
    }
    return true;
}

void CommitDateTime(RunTable& table, int row, int column, const DateTimeFields& fields) {
    // Reads the number at the start of a field and pads it with zeros to the width, so "5" becomes
    // "05". The padding keeps each part at the position DateTimeStart cuts from.
    const auto part = [&](std::size_t i, int width) {
        return FormatNumber(LeadingNumber(fields[i]), QString(width, u'0'));
    };
    table.SetCell(
        row, column,
        part(0, 2) + u'.' + part(1, 2) + u'.' + part(2, 4) + u' ' + part(3, 2) + u':' + part(4, 2));
    if (column == SamplingTime || column == CirculationStart) {
        try {
            ComputeDFromTimes(table, row);
        } catch (const CalculationFailure&) {
            // the other date may still be empty: factor D waits for it
        }
    }
}

void DeleteCell(RunTable& table, int row, int column) {
    table.SetCell(row, column, QString());
    if (column == Code) {
        table.MarkRowKind(row, QString());
    }
}

void CopyLayout(const RunTable& from, RunTable& to) {
    // The tables may differ in length; only rows that both have are copied. Empty source cells are
    // copied too and clear the target's, while columns after TimeRepeats keep their content.
    const int rows = std::min(from.RowCount(), to.RowCount());
    for (int row = 1; row <= rows; ++row) {
        for (int column = Code; column <= TimeRepeats; ++column) {
            to.SetCell(row, column, from.Cell(row, column));
        }
    }
}

// The corners may come in either order, as a selection can be dragged backwards. Selecting rows 1
// to 2 and columns 1 to 2 gives three lines, for rows 0, 1 and 2, each with columns 0 to 2.
QString SelectionText(const RunTable& table, int row1, int column1, int row2, int column2) {
    const int top = std::min(row1, row2);
    const int bottom = std::max(row1, row2);
    int left = std::min(column1, column2);
    const int right = std::max(column1, column2);
    if (left == 1) {
        left = 0;
    }
    QString text;
    const auto line = [&](int row) {
        for (int column = left; column < right; ++column) {
            text += u' ' + table.Cell(row, column) + u'\t';
        }
        // The last cell is added outside the loop so that no TAB stands before the line end.
        text += u' ' + table.Cell(row, right) + u"\r\n"_s;
    };
    if (top == 1) {
        line(0);
    }
    for (int row = top; row <= bottom; ++row) {
        line(row);
    }
    return text;
}

}  // namespace kaven

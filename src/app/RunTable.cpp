/*
 * Holds the run tables as text cells with colours and reports each change to one listener. Two
 * constant tables drive it: one gives each column its header and width, the other gives each row
 * kind its input cells and their colour. The public setters end in Changed, which raises the
 * revision and then calls the listener, so a view can mirror the model cell by cell. Create must
 * come before any cell access, since it makes the header row 0 and the data rows; the free
 * functions at the end work on both tracks together.
 */
#include "app/RunTable.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "base/NumberFormat.h"

#include <algorithm>
#include <array>
#include <cassert>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// Entries are looked up by column number, so their order must match RunColumn; a new column needs
// an entry at the same place here and a larger kColumns.
struct ColumnSpec {
    QStringView header;
    int width;
};

constexpr std::array<ColumnSpec, RunTable::kColumns> kColumnSpecs = {{
    {u"č", 350},
    {u"Kód", 750},
    {u"č. vzorku", 1000},
    {u"Komora", 900},
    {u"Popis", 3500},
    {u"t[s] / Opak", 1200},
    {u"V[l]", 700},
    {u"Čas odběru", 2100},
    {u"Začátek cirkulace", 2100},
    {u"T cir.[min]", 1200},
    {u"Np[Imp] / t[s]", 1500},
    {u"Účinnost[1/Bq.s]", 1700},
    {u"Nv[Imp] / t[s]", 1500},
    {u"Čas startu", 2100},
    {u"Aktivita 222Rn [Bq/l]", 2200},
    {u"Nejm.vyz.akt.[Bq/l]", 2200},
    {u"Nejm.det.akt.[Bq/l]", 2200},
    {u"NMP[Bq/l]", 2200},
    {u"Rel.NMP[%]", 0},
    {u"A / t1 [den] ", 1500},
    {u"B / t2 [hod]", 1500},
    {u"C / t3 [hod]", 1500},
    {u"D / t4 [hod]", 1500},
    {u"N1", 900},
    {u"N2", 900},
    {u"N3", 900},
}};

// Only the first `count` entries of `columns` are valid. The rest are zero, which is also RowNo,
// so a loop over the whole array would colour the row number.
struct KindInputs {
    QStringView kind;
    Rgb color;
    int count;
    std::array<int, 7> columns;
};

// WorkingPointCheck has no entry, so such a row is treated like an unknown kind and stays white.
constexpr std::array<KindInputs, 4> kKindInputs = {{
    {RowKind::Background, {255, 255, 100}, 3, {Code, Chamber, TimeRepeats}},
    {RowKind::Sample,
     {255, 150, 255},
     7,
     {Code, Chamber, TimeRepeats, Volume, SamplingTime, CirculationStart, CirculationMinutes}},
    {RowKind::Calibration,
     {100, 255, 255},
     7,
     {Code, Chamber, TimeRepeats, CirculationStart, CirculationMinutes, Activity, ParamA}},
    {RowKind::Spectrum, {100, 250, 100}, 2, {Code, TimeRepeats}},
}};

// The pointer leads into the constant table and stays valid; null means a kind without input
// cells.
const KindInputs* FindKind(QStringView kind) {
    for (const KindInputs& inputs : kKindInputs) {
        if (inputs.kind == kind) {
            return &inputs;
        }
    }
    return nullptr;
}

}  // namespace

void RunTable::Create(int rowCount) {
    rowCount = std::clamp(rowCount, 1, kMaxRows);
    // One row more than asked, for the header. All earlier texts and colours are replaced, unlike
    // in SetRowCount.
    rows_ = QList<QList<RunCell>>(rowCount + 1, QList<RunCell>(kColumns));
    for (int column = 0; column < kColumns; ++column) {
        rows_[0][column].text = kColumnSpecs[static_cast<std::size_t>(column)].header.toString();
    }
    if (track_ == 2) {
        rows_[0][Nmp].text = u"NMP [Bq/l]"_s;
        rows_[0][RelNmp].text = u"Rel.NMP [%]"_s;
    }
    // A shape change concerns no single cell, hence -1 for row and column.
    Changed(TableChange::Shape, -1, -1);
}

void RunTable::SetRowCount(int rowCount) {
    rowCount = std::clamp(rowCount, 1, kMaxRows);
    rows_.resize(rowCount + 1, QList<RunCell>(kColumns));
    // Dropping from 10 rows to 5 moves a current row of 8 to 5, so it never points past the end.
    currentRow_ = std::min(currentRow_, rowCount);
    Changed(TableChange::Shape, -1, -1);
}

// Gives write access without reporting anything, so whoever changes a cell through it must call
// Changed afterwards.
RunCell& RunTable::At(int row, int column) {
    assert(row >= 0 && row < rows_.size() && column >= 0 && column < kColumns);
    return rows_[row][column];
}

const RunCell& RunTable::CellAt(int row, int column) const {
    assert(row >= 0 && row < rows_.size() && column >= 0 && column < kColumns);
    return rows_[row][column];
}

const QString& RunTable::Cell(int row, int column) const {
    return CellAt(row, column).text;
}

void RunTable::SetCell(int row, int column, const QString& text) {
    At(row, column).text = text;
    Changed(TableChange::Cell, row, column);
}

void RunTable::SetColors(int row, int column, Rgb back, Rgb fore) {
    RunCell& cell = At(row, column);
    cell.back = back;
    cell.fore = fore;
    Changed(TableChange::Cell, row, column);
}

// Resets first and colours second, so cells of the previous kind don't keep their colour. The loop
// stops at N2 and leaves N3 as it was; apart from the row number no text changes. Each step
// notifies the listener: a SPE row gives 1 + 24 + 2 = 27 calls.
void RunTable::MarkRowKind(int row, QStringView kind) {
    SetCell(row, RowNo, FormatNumber(row, u"0"));
    for (int column = Code; column <= N2; ++column) {
        SetColors(row, column, kWhite, kBlack);
    }
    if (const KindInputs* inputs = FindKind(kind)) {
        for (int i = 0; i < inputs->count; ++i) {
            SetColors(row, inputs->columns[static_cast<std::size_t>(i)], inputs->color, kBlack);
        }
    }
}

Rgb RunTable::KindColor(QStringView kind) {
    const KindInputs* inputs = FindKind(kind);
    return inputs ? inputs->color : kWhite;
}

void RunTable::SetActivityHeader(QStringView kind) {
    SetCell(0, Activity,
            kind == RowKind::Calibration ? u"Aktivita Ra226 [Bq]"_s : u"Aktivita Rn222 [Bq/l]"_s);
}

// Needs a created table: before Create, RowCount() is -1 and the clamp would have its bounds
// reversed. Row 0, the header, is accepted.
void RunTable::SetCurrentCell(int row, int column) {
    currentRow_ = std::clamp(row, 0, RowCount());
    currentColumn_ = std::clamp(column, 0, kColumns - 1);
    Changed(TableChange::Current, currentRow_, currentColumn_);
}

void RunTable::Changed(TableChange change, int row, int column) {
    // Raised before the call, so a listener that reads Revision() gets the number of this change.
    ++revision_;
    if (listener_) {
        listener_(change, row, column);
    }
}

int RunTable::ColumnWidth(int column) {
    assert(column >= 0 && column < kColumns);
    return kColumnSpecs[static_cast<std::size_t>(column)].width;
}

// Writes into header row 0, so both tables must exist. A later Create puts the plain header back,
// while SetRowCount keeps this one.
void SetUncertaintyHeader(RunTable& track1, RunTable& track2, float relativeUncertainty) {
    const QString header = relativeUncertainty == 0.0f ? u"NMP [Bq/l]"_s : u"KSN [Bq/l]"_s;
    track1.SetCell(0, Nmp, header);
    track2.SetCell(0, Nmp, header);
}

void CreateTables(Program& program) {
    const int rowCount = std::max<int>(program.settings.RowCount, 1);
    program.Tables[1].Create(rowCount);
    program.Tables[2].Create(rowCount);
}

// Too large a count is only announced, not refused: 25 shows the message and continues with 20.
void ResetTables(Program& program, int rowCount) {
    if (rowCount > RunTable::kMaxRows) {
        program.Op.ShowMessage(MessageIcon::Warning, u"Pozor"_s,
                               u"Maximální počet vzorků je 20 !"_s);
    }
    rowCount = std::clamp(rowCount, 1, RunTable::kMaxRows);
    // Stored after the clamp, so the value fits the 16-bit field and equals what SetRowCount
    // receives.
    program.settings.RowCount = static_cast<std::int16_t>(rowCount);
    for (int track = 1; track <= 2; ++track) {
        RunTable& table = program.Tables[track];
        table.SetRowCount(rowCount);
        // Starts at row 1, so the headers survive. Rows that SetRowCount kept still hold old texts
        // and colours and are cleared here cell by cell.
        for (int row = 1; row <= rowCount; ++row) {
            table.SetCell(row, RowNo, FormatNumber(row, u"0"));
            for (int column = Code; column < RunTable::kColumns; ++column) {
                table.SetCell(row, column, QString());
                table.SetColors(row, column, kWhite, kBlack);
            }
        }
    }
}

}  // namespace kaven

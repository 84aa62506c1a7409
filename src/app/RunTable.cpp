#include "app/RunTable.h"

#include <algorithm>
#include <array>
#include <cassert>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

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

}  // namespace

void RunTable::Create(int rowCount) {
    rowCount = std::clamp(rowCount, 1, kMaxRows);
    rows_ = QList<QList<RunCell>>(rowCount + 1, QList<RunCell>(kColumns));
    for (int column = 0; column < kColumns; ++column) {
        rows_[0][column].text = kColumnSpecs[static_cast<std::size_t>(column)].header.toString();
    }
    if (track_ == 2) {
        rows_[0][Nmp].text = u"NMP [Bq/l]"_s;
        rows_[0][RelNmp].text = u"Rel.NMP [%]"_s;
    }
}

RunCell& RunTable::At(int row, int column) {
    assert(row >= 0 && row < rows_.size() && column >= 0 && column < kColumns);
    return rows_[row][column];
}

const RunCell& RunTable::CellAt(int row, int column) const {
    assert(row >= 0 && row < rows_.size() && column >= 0 && column < kColumns);
    return rows_[row][column];
}

const QString& RunTable::Cell(int row, int column) const { return CellAt(row, column).text; }

void RunTable::SetCell(int row, int column, const QString& text) { At(row, column).text = text; }

void RunTable::SetColors(int row, int column, Rgb back, Rgb fore) {
    RunCell& cell = At(row, column);
    cell.back = back;
    cell.fore = fore;
}

int RunTable::ColumnWidth(int column) {
    assert(column >= 0 && column < kColumns);
    return kColumnSpecs[static_cast<std::size_t>(column)].width;
}

void SetUncertaintyHeader(RunTable& track1, RunTable& track2, float relativeUncertainty) {
    const QString header = relativeUncertainty == 0.0f ? u"NMP [Bq/l]"_s : u"KSN [Bq/l]"_s;
    track1.SetCell(0, Nmp, header);
    track2.SetCell(0, Nmp, header);
}

}  // namespace kaven

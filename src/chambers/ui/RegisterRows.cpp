/*
 * Converts register rows between chamber records and their four editable texts, and holds the
 * rules for changing the length of the register. RegisterRowProblem is meant to run before
 * ChamberOfCells, because the conversion reports nothing and has to put some value into every
 * field. Neither list function shrinks the register below one record.
 */
#include "chambers/ui/RegisterRows.h"

#include "base/BinaryRecord.h"
#include "base/DateTimeText.h"
#include "base/NumberFormat.h"
#include "base/Rounding.h"
#include "base/TextNumbers.h"
#include "chambers/ChamberFile.h"
#include "chambers/ChamberNames.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr qsizetype kDateWidth = 16;
// The register file counts its chambers and stores background times as 16-bit integers.
constexpr int kMostChambers = std::numeric_limits<std::int16_t>::max();
constexpr int kLongestBackgroundTime = std::numeric_limits<std::int16_t>::max();

}  // namespace

RegisterCells CellsOfChamber(const ChamberRecord& chamber) {
    return {chamber.Name,
            FormatNumber(static_cast<double>(chamber.BackgroundCounts), u"###0") + u'/' +
                FormatNumber(chamber.BackgroundTime, u"####0"),
            GeneralText(chamber.Efficiency), chamber.DeterminationDate};
}

ChamberRecord ChamberOfCells(const RegisterCells& cells) {
    ChamberRecord chamber;
    chamber.Name = FixedWidth(cells[0], kChamberNameWidth);
    if (const std::optional<NumberPair> background = SplitPair(cells[1])) {
        chamber.BackgroundCounts = static_cast<float>(background->left);
        // A time beyond 16 bits would become 0 here; RegisterRowProblem turns such a row away
        // beforehand.
        chamber.BackgroundTime = ToInt16(background->right).value_or(0);
    } else {
        chamber.BackgroundCounts = 0;
        // One second rather than none, so that counts divided by time stays defined and gives 0.
        chamber.BackgroundTime = 1;
    }
    chamber.Efficiency = ParseDecimal(cells[2]);
    chamber.DeterminationDate = FixedWidth(cells[3], kDateWidth);
    return chamber;
}

std::optional<QString> RegisterRowProblem(const RegisterCells& cells) {
    if (std::optional<QString> problem =
            ChamberNameProblem(FixedWidth(cells[0], kChamberNameWidth))) {
        return problem;
    }
    // A text that does not split passes, since ChamberOfCells has a substitute for it.
    if (const std::optional<NumberPair> background = SplitPair(cells[1]);
        background && !ToInt16(background->right)) {
        return u"Komora \"%1\": čas měření pozadí %2 s nelze uložit, nejvýše je %3 s."_s.arg(
            cells[0].trimmed(), GeneralText(static_cast<float>(background->right)),
            FormatNumber(kLongestBackgroundTime, u"0"));
    }
    return std::nullopt;
}

ChamberCountAnswer ReadChamberCount(QStringView answer) {
    const double number = LeadingNumber(ToDecimalPoint(answer));
    const double rounded = number > 0 ? RoundHalfEven(number) : 0.0;
    // Tested after rounding, so an answer of 0.4 is not positive either. The count of 1 lets the
    // caller carry on after its warning.
    if (rounded <= 0) {
        return {ChamberCountAnswer::NotPositive, 1};
    }
    // This has to come before the cast: converting a double that does not fit an int is undefined.
    if (rounded > kMostChambers) {
        return {ChamberCountAnswer::TooMany, 0};
    }
    return {ChamberCountAnswer::Accepted, static_cast<int>(rounded)};
}

void ResizeChamberList(ChamberList& chambers, int count) {
    const auto wanted = static_cast<qsizetype>(std::max(count, 1));
    if (chambers.size() > wanted) {
        chambers.resize(wanted);
    }
    while (chambers.size() < wanted) {
        chambers.append(BlankChamber());
    }
}

void RemoveChamberAt(ChamberList& chambers, int row) {
    // Row 0 is the grid's header, so grid row 1 is list index 0.
    if (chambers.size() <= 1 || row < 1 || row > chambers.size()) {
        return;
    }
    chambers.removeAt(row - 1);
}

QString RegisterEditorStart(int row, int column, const QString& cell, const QString& above,
                            const QDateTime& now) {
    if (!cell.isEmpty()) {
        return cell;
    }
    // This comes before the date rule, so an empty date in row 3 proposes the date of row 2, even
    // when that is empty, and not the current time.
    if (row >= 2) {
        return above;
    }
    return column == 4 ? FormatDateTime(now, u"hh:nn dd.mm.yyyy") : QString();
}

}  // namespace kaven

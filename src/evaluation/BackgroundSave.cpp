/*
 * Stores a measured background in a chamber's register record once the operator agrees, and on
 * request appends it to that chamber's history. SaveBackgroundFromRow takes the values from a
 * table row and passes them on without a history entry. The record is changed in memory first,
 * because SaveChamberList is given the whole program to save.
 */
#include "evaluation/BackgroundSave.h"

#include "app/Clock.h"
#include "app/Operator.h"
#include "app/Program.h"
#include "base/DateTimeText.h"
#include "chambers/ChamberFile.h"
#include "chambers/ChamberLookup.h"
#include "chambers/ChamberNames.h"
#include "chambers/HistoryFile.h"
#include "evaluation/CalculationTrap.h"
#include "evaluation/RegisterErrors.h"
#include "evaluation/RowQuantities.h"

using namespace Qt::StringLiterals;

namespace kaven {

void SaveChamberBackground(Program& program, int track, int row, float counts, std::int16_t time,
                           bool appendHistory) {
    const RunTable& table = program.Tables[track];
    if (!table.HasRow(row)) {
        return;
    }
    const QString name = table.Cell(row, Chamber);
    if (name.isEmpty()) {
        return;
    }
    if (!program.Op.AskYesNo(MessageIcon::Question, u"Dotaz"_s,
                             u"Chcete uložit hodnotu pozadí pro komoru č.:"_s + name, true)) {
        return;
    }
    const qsizetype index = FindChamber(program.Chambers, name);
    if (index < 0) {
        return;
    }
    const QString date = FormatDateTime(program.Time.Now());
    // A copy, not a reference, so the old values are still there to put back.
    const ChamberRecord before = program.Chambers[index];
    ChamberRecord& chamber = program.Chambers[index];
    chamber.BackgroundCounts = counts;
    chamber.BackgroundTime = time;
    chamber.DeterminationDate = date;
    // A failed save ends here, so the history gets no value that the register file did not take.
    if (const auto reason = SaveChamberList(program)) {
        program.Chambers[index] = before;
        ReportRegisterSaveError(program.Op, *reason);
        return;
    }
    if (appendHistory) {
        const auto error = AppendBackgroundHistory(program.Home, name, date, counts, time);
        // The outcome is journalled whether or not the append succeeded; without a path the
        // chamber's name stands in for it.
        JournalHistoryAppend(program, BackgroundHistoryPath(program.Home, name).value_or(name), error);
        if (error) {
            ReportHistoryError(program.Op, name, *error);
        }
    }
}

void SaveBackgroundFromRow(Program& program, int track, int row) {
    const RunTable& table = program.Tables[track];
    if (!table.HasRow(row)) {
        return;
    }
    CountPair background;
    try {
        // A cell that yields no pair counts as a default CountPair, whereas a calculation failure
        // ends the call before the operator is asked.
        background = ReadCountPair(table.Cell(row, BackgroundCounts)).value_or(CountPair{});
    } catch (const CalculationFailure& failure) {
        ShowCalculationError(program.Op, failure.description);
        return;
    }
    SaveChamberBackground(program, track, row, background.counts, background.time, false);
}

}  // namespace kaven

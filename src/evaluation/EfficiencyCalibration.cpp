/*
 * An etalon row is evaluated into a chamber efficiency, which is written to the row and, on the
 * operator's consent, to the chamber register and history. ReadInputs gathers the cells,
 * MeasuredEfficiency computes, and StoreInRegister saves. Calculation failures from the first two
 * are caught in CalibrateEfficiencyRow before the efficiency cell is touched.
 */
#include "evaluation/EfficiencyCalibration.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "base/BinaryRecord.h"
#include "base/NumberFormat.h"
#include "chambers/ChamberFile.h"
#include "chambers/ChamberLookup.h"
#include "chambers/ChamberNames.h"
#include "chambers/HistoryFile.h"
#include "evaluation/CalculationTrap.h"
#include "evaluation/CorrectionFactors.h"
#include "evaluation/RegisterErrors.h"
#include "evaluation/RowQuantities.h"

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// The quantities the calibration reads from its row.
struct CalibrationInputs {
    // The defaults stand when a count pair is missing. A missing sample gives a rate of 0 / 1 = 0,
    // whereas a missing background leaves tp at 0, so Divide throws and the calibration ends.
    double Np = 0, tp = 0, Nv = 0, tv = 1, A = 0, B = 0, C = 0, activityRa = 0;
};

// Nothing when the A or B factor stopped the calibration with its box.
std::optional<CalibrationInputs> ReadInputs(Program& program, RunTable& table, int row) {
    CalibrationInputs in;
    if (const auto pair = ReadCountPair(table.Cell(row, BackgroundCounts))) {
        in.Np = pair->counts;
        in.tp = pair->time;
    }
    if (const auto pair = ReadCountPair(table.Cell(row, SampleCounts))) {
        in.Nv = pair->counts;
        in.tv = pair->time;
    }
    const QString& cellA = table.Cell(row, ParamA);
    // A is accepted only as text with a slash; unlike B, it is not derived from the row's times.
    if (!cellA.contains(u'/')) {
        program.Op.ShowMessage(MessageIcon::Error, QString(),
                               u"Konstanta A = "_s + GeneralText(0.0f));
        return std::nullopt;
    }
    in.A = ReadFactor(cellA);
    const auto refuseB = [&](float b) {
        program.Op.ShowMessage(MessageIcon::Error, QString(),
                               u"Pozor, konstanta B = "_s + GeneralText(b));
    };
    const QString& cellB = table.Cell(row, ParamB);
    if (cellB.contains(u'/')) {
        const float b = ReadFactor(cellB);
        if (b <= 0) {
            refuseB(b);
            return std::nullopt;
        }
        in.B = b;
    } else {
        const TimedFactor b = FactorBFromTimes(table, row);
        if (b.factor <= 0) {
            refuseB(b.factor);
            return std::nullopt;
        }
        // The derived B is written at once, so it stays in the row even if a later step fails or
        // the operator declines to save.
        table.SetCell(row, ParamB, FactorText(b.factor, b.hours));
        in.B = b.factor;
    }
    in.C = ReadFactor(table.Cell(row, ParamC));
    in.activityRa = ReadDecimal(table.Cell(row, Activity));
    return in;
}

float MeasuredEfficiency(const CalibrationInputs& in) {
    // With 6100 counts in 100 s against 100 in 100 s the difference is 60. For an activity of 50,
    // C = 1, B = 0.8 and A = 0.75, the efficiency is 1.2 * 1 / 0.6 = 2. An activity or A of 0
    // makes Divide throw.
    const float rateDifference = Single(Divide(in.Nv, in.tv) - Divide(in.Np, in.tp));
    return Single(Divide(rateDifference, in.activityRa) * Divide(in.C, in.B * in.A));
}

// Stores the efficiency as the chamber's, dated with the circulation start,
// and appends it to the chamber's history.
void StoreInRegister(Program& program, const RunTable& table, int row, float efficiency) {
    const QString& name = table.Cell(row, Chamber);
    const qsizetype index = FindChamber(program.Chambers, name);
    if (index < 0) {
        program.Op.ShowMessage(MessageIcon::Information, u"Upozornění"_s,
                               u"Neznámý název komory!"_s);
        return;
    }
    const QString date = FixedWidth(table.Cell(row, CirculationStart), 16);
    // The copy lets a failed save put the old date and efficiency back, so the register in memory
    // does not keep values that were not stored.
    const ChamberRecord before = program.Chambers[index];
    program.Chambers[index].DeterminationDate = date;
    program.Chambers[index].Efficiency = efficiency;
    if (const auto reason = SaveChamberList(program)) {
        program.Chambers[index] = before;
        ReportRegisterSaveError(program.Op, *reason);
        return;
    }
    // The history follows only after a successful register save. If the append fails, the new
    // efficiency remains in the register and the operator is told; the journal call gets the
    // outcome in both cases.
    const auto error = AppendEfficiencyHistory(program.Home, name, date, efficiency);
    JournalHistoryAppend(program, EfficiencyHistoryPath(program.Home, name).value_or(name), error);
    if (error) {
        ReportHistoryError(program.Op, name, *error);
    }
}

}  // namespace

void CalibrateEfficiencyRow(Program& program, int track, int row) {
    RunTable& table = program.Tables[track];
    if (!table.HasRow(row) || table.Cell(row, Code) != RowKind::Calibration) {
        return;
    }
    float efficiency = 0;
    try {
        const auto inputs = ReadInputs(program, table, row);
        if (!inputs) {
            return;
        }
        efficiency = MeasuredEfficiency(*inputs);
    } catch (const CalculationFailure& failure) {
        ShowCalculationError(program.Op, failure.description);
        return;
    }
    const QString efficiencyText = FormatNumber(efficiency, u"0.0000");
    // The cell is filled before the question, so answering no, or having no chamber name, still
    // leaves the result in the table.
    table.SetCell(row, Efficiency, efficiencyText);

    const QString name = table.Cell(row, Chamber);
    if (name.isEmpty()) {
        return;
    }
    if (!program.Op.AskYesNo(MessageIcon::Question, u"Dotaz"_s,
                             u"Hodnota Uc = "_s + efficiencyText +
                                 u" [1/Bq.s]\rChcete uložit hodnotu účinnosti pro komoru č.:"_s +
                                 name,
                             true)) {
        return;
    }
    StoreInRegister(program, table, row, efficiency);
}

}  // namespace kaven

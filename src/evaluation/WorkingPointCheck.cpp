/*
 * Compares the efficiency measured on an etalon row with the one stored for the track, and tells
 * the operator whether the working point still holds. The etalon's activity is first decayed from
 * its reference date to today. Unreadable or overflowing values arrive as CalculationFailure and
 * end in the error box.
 */
#include "evaluation/WorkingPointCheck.h"

#include "app/Clock.h"
#include "app/Operator.h"
#include "app/Program.h"
#include "base/DateTimeText.h"
#include "base/NumberFormat.h"
#include "evaluation/CalculationTrap.h"
#include "evaluation/RowQuantities.h"

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace kaven {

void CheckWorkingPoint(Program& program, int track, int row) {
    const RunTable& table = program.Tables[track];
    if (!table.HasRow(row) || table.Cell(row, Code) != RowKind::WorkingPointCheck) {
        return;
    }
    // A reference, so the correction of the efficiency below lands in the settings.
    WorkingPointRecord& point = program.settings.WorkingPoint[track];
    try {
        const float counts = ReadDecimal(table.Cell(row, SampleCounts));
        const auto reference = ParseDateTime(point.EtalonRefDate);
        if (!reference) {
            throw CalculationFailure::InvalidDateTime();
        }
        const auto days = static_cast<double>(reference->date().daysTo(program.Time.Now().date()));
        // Keeps the later division valid. The change remains even when the check then stops for
        // lack of an activity.
        if (point.Efficiency <= 0) {
            point.Efficiency = 1;
        }
        // A reference date in the future gives negative days and so a larger activity.
        const float activity = Single(static_cast<double>(point.EtalonActivity) *
                                      std::exp(-std::numbers::ln2 * days / kEtalonHalfLifeDays));
        // Must precede the division by activity below.
        if (activity <= 0) {
            program.Op.ShowMessage(MessageIcon::Error, u"Trasa č."_s + FormatNumber(track, u"0"),
                                   u"Aktivita etalonu neni zadána, pracovní bod nebyl nalezen"_s);
            return;
        }
        // The factor 1000 turns kBq into Bq: 45000 counts at 30 kBq give 1.5.
        const float measured =
            Single(static_cast<double>(counts) / (static_cast<double>(activity) * 1000));
        // Equality passes; 0.294 against a stored 0.3 gives 0.98 and fails.
        if (measured / point.Efficiency < 1) {
            program.Op.ShowMessage(
                MessageIcon::Error, u"Chyba"_s,
                u"Pracovní bod je nesprávně nastaven, doporučuje se stanovit nový pracovní bod.\r U(měřená):"_s +
                    FormatNumber(measured, u"0.000") + u" < U(definovaná):"_s +
                    FormatNumber(point.Efficiency, u"0.000"));
        } else {
            program.Op.ShowMessage(MessageIcon::Information, u"Oznámení"_s,
                                   u"Pracovní bod je správně nastaven."_s);
        }
    } catch (const CalculationFailure& failure) {
        ShowCalculationError(program.Op, failure.description);
    }
}

}  // namespace kaven

/*
 * Evaluates one sample row in three stages: it reads the cells into optionals, refuses inputs that
 * make no sense, then writes each result as soon as it is known. The steps share one
 * CalculationTrap, and a step that fails leaves its value empty. Later steps fetch earlier results
 * through need, so activity, NVA, NDA and the two uncertainties must keep this order. Results are
 * rounded to single precision before later steps use them.
 */
#include "evaluation/SampleActivity.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "base/NumberFormat.h"
#include "evaluation/CalculationTrap.h"
#include "evaluation/RowQuantities.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr QStringView kResultPattern = u"0.0000E+00";

// An empty value, left by a failed read, counts as too small.
bool AtLeast(const std::optional<double>& value, double bound) {
    return value && *value >= bound;
}
bool Positive(const std::optional<double>& value) {
    return value && *value > 0;
}

}  // namespace

void EvaluateSampleRow(Program& program, int track, int row) {
    RunTable& table = program.Tables[track];
    if (!table.HasRow(row) || table.Cell(row, Code) != RowKind::Sample) {
        return;
    }
    CalculationTrap trap(
        program.Op, track == 2 ? CalculationTrap::Mode::Resuming : CalculationTrap::Mode::Ending);
    const auto need = [](const std::optional<double>& value) {
        return CalculationTrap::Need(value);
    };

    // Inputs, kept as the single-precision values they are read as.
    std::optional<double> Np, tp, Nv, tv, V, eps, B, C, D;
    trap.Run([&] {
        if (const auto pair = ReadCountPair(table.Cell(row, BackgroundCounts))) {
            Np = pair->counts;
            // A time of 0 or less becomes 1 s, so the rates never divide by zero.
            tp = std::max<std::int16_t>(pair->time, 1);
        } else {
            Np = 0;
            // The time of 0 makes the check below refuse a row without a background pair. A
            // missing sample pair gets 1 s instead and is evaluated as zero counts.
            tp = 0;
        }
    });
    trap.Run([&] {
        if (const auto pair = ReadCountPair(table.Cell(row, SampleCounts))) {
            Nv = pair->counts;
            tv = std::max<std::int16_t>(pair->time, 1);
        } else {
            Nv = 0;
            tv = 1;
        }
    });
    trap.Run([&] { V = ReadDecimal(table.Cell(row, Volume)); });
    trap.Run([&] { eps = ReadDecimal(table.Cell(row, Efficiency)); });
    trap.Run([&] {
        const QString& cell = table.Cell(row, ParamB);
        // A cell that already holds a "/" is taken as it stands, even if the row's times have
        // changed since; otherwise B is computed and written into the table.
        B = cell.contains(u'/') ? ReadFactor(cell) : ComputeBFromTimes(table, row);
    });
    trap.Run([&] { C = ReadFactor(table.Cell(row, ParamC)); });
    trap.Run([&] { D = ReadFactor(table.Cell(row, ParamD)); });
    if (trap.Ended()) {
        return;
    }
    // These values are divisors later, alone or in a product, and are dereferenced without a
    // further test, so the check must come before the formulas.
    if (!AtLeast(tv, 1) || !Positive(eps) || !Positive(V) || !Positive(B) || !Positive(D) ||
        !AtLeast(tp, 1)) {
        program.Op.ShowMessage(
            MessageIcon::Information, QString(),
            u" Tak to asi nepůjde, pokud chcete provést výpočet aktivity,\rzadejte logicky správné hodnoty potřebných proměnných."_s);
        return;
    }

    const Settings& settings = program.settings;
    const double ev = *eps * *V;
    const double gain = *C / (*B * *D);
    std::optional<double> activity, nva, nda, nmp;
    trap.Run([&] {
        const float rateDifference = Single(*Nv / *tv - *Np / *tp);
        activity = Single(static_cast<double>(rateDifference) / ev * gain);
        table.SetCell(row, Activity, FormatNumber(*activity, kResultPattern));
    });
    trap.Run([&] {
        // With k = 1.645, Np = 100, both times 100 s, and ev and gain 1, this is 1.645 * sqrt(200)
        // / 100 = 0.2326.
        nva = Single(static_cast<double>(settings.KAlpha) * std::sqrt(*Np * (1 + *tp / *tv)) /
                     (ev * *tp) * gain);
        table.SetCell(row, DecisionThreshold, FormatNumber(*nva, kResultPattern));
    });
    trap.Run([&] {
        const double kBeta = settings.KBeta;
        // Continuing that example with k(1-beta) = 1.645: 2.706 / 100 + 2 * 0.2326 = 0.4923.
        nda = Single(kBeta * kBeta / (ev * *tv) * gain + 2 * need(nva));
        table.SetCell(row, DetectionLimit, FormatNumber(*nda, kResultPattern));
    });
    trap.Run([&] {
        // Replaces only the text in the cell; the number in activity stays for the uncertainty
        // steps. It runs after the activity was written, or the number would overwrite the text.
        if (settings.ResultsAsNda == -1 && need(nda) > need(activity)) {
            table.SetCell(row, Activity, u" < NDA"_s);
        }
    });
    trap.Run([&] {
        const double s = settings.RelativeUncertainty;
        const double relativePart = s * need(activity);
        const double countingPart =
            std::fabs(*Nv / (*tv * *tv) + *Np / (*tp * *tp)) / (ev * ev) * gain * gain;
        nmp = Single(std::sqrt(relativePart * relativePart + countingPart));
        table.SetCell(row, Nmp, FormatNumber(*nmp, kResultPattern));
    });
    trap.Run([&] {
        const double a = need(activity);
        // An activity of 0 or below has no meaningful ratio and is reported as 100 percent.
        const float relative = a > 0 ? Single(need(nmp) / a * 100) : 100.0f;
        table.SetCell(row, RelNmp, FormatNumber(relative, kResultPattern));
    });
}

}  // namespace kaven

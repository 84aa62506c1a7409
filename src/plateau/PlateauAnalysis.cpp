/*
 * Finds the plateau of a counting curve and the working voltage on it, then shows both on the
 * sheet. Analyza_NEW() copies a track's curve from the table, and FitPlateau() slides a line fit
 * along it, takes the flattest rising piece and widens it to the rows near that line. The rest
 * derives slope and efficiency, offers the result for the settings and places the cursor.
 * MoveWorkingPoint() moves the mark on the sheet and also writes the track's voltage into the
 * program settings.
 */
#include "plateau/PlateauAnalysis.h"

#include "app/Clock.h"
#include "app/Operator.h"
#include "app/Program.h"
#include "base/DateTimeText.h"
#include "base/NumberFormat.h"
#include "base/Rounding.h"
#include "base/TextNumbers.h"
#include "plateau/PlateauSheet.h"
#include "plateau/ServiceHandOver.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kLastCurveRow = 99;  // the curve never takes the table's last row
constexpr float kFlattestStart = 1000000.0f;

// Rows outside 1..100 read as 0, so callers may look past either end of the curve.
float At(const PlateauCurve& curve, int index) {
    return index >= 1 && index <= 100 ? curve[static_cast<std::size_t>(index)] : 0.0f;
}

float LineAt(const FittedLine& line, float hv) {
    return line.slope * hv + line.intercept;
}

// Whether the counts of a row lie within 10 % of the line.
bool NearLine(const FittedLine& line, const PlateauCurve& hv, const PlateauCurve& counts, int row) {
    const float expected = LineAt(line, At(hv, row));
    // With 200 expected, 185 is near (7.5 %) and 175 is not (12.5 %). A line value of 0 is refused
    // before it can become the divisor.
    return expected != 0.0f && std::fabs((At(counts, row) - expected) / expected) * 100.0f <= 10.0f;
}

QString TrackTitle(int track) {
    return u"Trasa č.:"_s + FormatNumber(track, u"0");
}

QString Volts(float hv) {
    return FormatNumber(hv, u"####0");
}

}  // namespace

// Applies radioactive decay from the reference date to today, in whole days: after one half-life
// half the activity is left. A date that cannot be read leaves days at 0 and dateRead unset, so
// the activity comes back undecayed.
EtalonActivity EtalonActivityToday(const Program& program, int track) {
    const WorkingPointRecord& point = program.settings.WorkingPoint[track];
    EtalonActivity activity;
    double days = 0.0;
    if (const auto reference = ParseDateTime(point.EtalonRefDate)) {
        days = static_cast<double>(reference->date().daysTo(program.Time.Now().date()));
        activity.dateRead = true;
    }
    activity.kBq = static_cast<float>(
        static_cast<double>(point.EtalonActivity) *
        std::exp(-std::numbers::ln2 * days / static_cast<double>(kPlateauEtalonHalfLifeDays)));
    return activity;
}

PlateauFit FitPlateau(const PlateauCurve& hv, const PlateauCurve& counts, int hvStep) {
    // g is half the number of steps in 120 V, in whole rows: a step of 20 V gives 6 / 2 = 3. Steps
    // below 1 count as 1, which keeps the division defined.
    const int g = (120 / std::max(hvStep, 1)) / 2;
    PlateauFit fit;

    int last = 0;
    // Searched from the top, so empty rows in the middle of the curve do not end it early.
    for (int i = 100; i >= 1; --i) {
        if (At(counts, i) > 0.0f) {
            last = i;
            break;
        }
    }
    if (last == 0) {
        return fit;
    }
    int first = 1;
    for (int i = 1; i <= kLastCurveRow; ++i) {
        // Two neighbouring rows with counts are needed, so a lone count at low voltage does not
        // start the curve. Without such a pair the start stays at row 1.
        if (At(counts, i) > 0.0f && At(counts, i + 1) > 0.0f) {
            first = i;
            if (first >= last) {
                first = g + 1;
                last = kLastCurveRow - g;
            }
            break;
        }
    }

    struct Window {
        FittedLine line;
        int centre;
    };
    std::vector<Window> rising;
    // Centres keep g rows from the ends, but each window reaches 2 g rows to either side. With g =
    // 3 and rows 10 to 60, the centres run from 13 to 57 and the first window covers rows 7 to 19.
    for (int centre = first + g; centre <= last - g; ++centre) {
        FittedLine line;
        FitLine(hv, counts, centre - 2 * g, centre + 2 * g, line);
        // Falling and level windows are left out, so the flattest one chosen later still rises.
        if (line.slope > 0.0f) {
            rising.push_back({line, centre});
        }
    }
    const int m = static_cast<int>(rising.size());
    if (m == 0) {
        fit.outcome = PlateauFit::Outcome::NoRisingWindow;
        return fit;
    }
    fit.outcome = PlateauFit::Outcome::Found;

    float flattest = kFlattestStart;
    for (int j = 1; j <= m; ++j) {
        const Window& window = rising[static_cast<std::size_t>(j - 1)];
        // The first third of the rising windows is skipped, which keeps the low end of the curve
        // out of the choice: of 10 windows, numbers 4 to 10 compete. With one or two windows the
        // integer division gives 0 and none is skipped. Equal slopes go to the later window.
        if (window.line.slope <= flattest && j > m / 3) {
            flattest = window.line.slope;
            fit.line = window.line;
            fit.centre = window.centre;
        }
    }
    const FittedLine& line = fit.line;

    int start = fit.centre - g;
    int lowest = 0;
    // The search does not stop at a row off the line, so the lowest near row counts even across a
    // gap.
    for (int n = start; n >= 1; --n) {
        if (NearLine(line, hv, counts, n)) {
            lowest = n;
        }
    }
    if (lowest > 0 && lowest < start) {
        start = lowest;
        fit.lineStart = lowest;
    } else {
        // With no near row below the start, the drawn line reaches g rows further down while the
        // plateau's start stays put.
        fit.lineStart = start - g;
    }

    int end = fit.centre + g;
    int highest = 0;
    // The same search upwards, again passing over rows that are off the line.
    for (int l = end; l <= 100; ++l) {
        if (NearLine(line, hv, counts, l)) {
            highest = l;
        }
    }
    if (highest > 0 && highest > end) {
        end = highest;
    }
    fit.start = start;
    fit.end = end;
    fit.lineEnd = highest;
    // One third of the way up the plateau, rounded down: rows 20 to 51 give 20 + 31 / 3 = 30.
    fit.workingRow = start + (end - start) / 3;
    return fit;
}

// Each failed check returns the result as far as it was filled; Complete is set only after the
// working row and the etalon activity have passed. The sheet may have been changed by then, since
// the measured curve is written first.
PlateauAnalysis Analyza_NEW(Program& program, PlateauState& state, PlateauSheet& sheet, int track) {
    PlateauAnalysis result;
    Operator& op = program.Op;
    // The time divides the counts below, so it is raised to at least 1, and the raised value stays
    // in the program.
    if (program.MeasureTime < 1) {
        program.MeasureTime = 1;
    }

    PlateauCurve hv{};
    PlateauCurve counts{};
    // Row 100 is not copied and stays 0 in both curves.
    for (int i = 1; i <= kLastCurveRow; ++i) {
        hv[static_cast<std::size_t>(i)] = state.Table.At(i, PlateauTable::kHvColumn);
        counts[static_cast<std::size_t>(i)] = state.Table.At(i, PlateauTable::CountsColumn(track));
        sheet.SetValue(track, PlateauSheet::kMeasured, i, counts[static_cast<std::size_t>(i)]);
    }
    sheet.SetCell(0, track + 1, u"N[imp] Trasa "_s + FormatNumber(track, u"0"));

    const PlateauFit fit = FitPlateau(hv, counts, program.PlateauHvStep);
    if (fit.outcome == PlateauFit::Outcome::NoCounts) {
        op.ShowMessage(MessageIcon::Warning, QString(),
                       u"Na trase č."_s + FormatNumber(track, u"0") + u" nejsou DATA !"_s);
        return result;
    }
    if (fit.outcome == PlateauFit::Outcome::NoRisingWindow) {
        return result;
    }
    result.Line = fit.line;
    const int w = fit.workingRow;
    if (w <= 0) {
        op.ShowMessage(MessageIcon::Error, TrackTitle(track), u"Pracovní bod nebyl stanoven !"_s);
        return result;
    }

    for (int p = 1; p <= kPlateauPoints; ++p) {
        const bool onLine = p >= fit.lineStart && p <= fit.lineEnd;
        sheet.SetValue(track, PlateauSheet::kFittedLine, p,
                       onLine ? LineAt(fit.line, At(hv, p)) : 0.0f);
        // Rows other than the working one get an empty value, which wipes the mark of an earlier
        // analysis.
        sheet.SetValue(track, PlateauSheet::kWorkingPoint, p,
                       p == w ? std::optional<double>(At(counts, w)) : std::nullopt);
    }

    float rateAtWorkingPoint = LineAt(fit.line, At(hv, w));
    // Keeps the divisor of the relative slope positive.
    if (rateAtWorkingPoint <= 0.0f) {
        rateAtWorkingPoint = 1.0f;
    }
    // Percent of the count at the working point per volt: a slope of 0.5 where the line stands at
    // 1000 gives 0.05.
    const float relativeSlope = fit.line.slope / rateAtWorkingPoint * 100.0f;

    const float activity = EtalonActivityToday(program, track).kBq;
    // Written as a negation so that a NaN is refused along with zero and negative values.
    if (!(activity > 0.0f)) {
        op.ShowMessage(MessageIcon::Error, TrackTitle(track), u"Aktivita etalonu neni zadána !"_s);
        return result;
    }
    if (program.MeasureTime < 1) {
        program.MeasureTime = 1;
    }
    // Counts per unit of time and per Bq; the factor 1000 turns kBq into Bq. A line value of 3000
    // with a time of 10 and 100 kBq gives 3000 / 10 / 100000 = 0.003.
    const float efficiency = LineAt(fit.line, At(hv, w)) / static_cast<float>(program.MeasureTime) /
                             (activity * 1000.0f);

    const float startHv = At(hv, fit.start);
    const float endHv = At(hv, fit.end);
    const float workingHv = At(hv, w);
    const bool shortPlateau = endHv - startHv <= kShortPlateauHv;
    if (shortPlateau) {
        op.ShowMessage(MessageIcon::Warning, TrackTitle(track),
                       u"POZOR, délka plata je příliš malá, kontaktujte firmu ORVEX."_s);
    }

    // A voltage that does not fit 16 bits becomes 0.
    result.WorkingPointHv = ToInt16(RoundHalfEven(workingHv)).value_or(0);
    result.Complete = true;
    result.StartHv = startHv;
    result.EndHv = endHv;
    result.RelativeSlope = relativeSlope;
    result.Efficiency = efficiency;
    result.ShortPlateau = shortPlateau;
    sheet.SetChartTitle(track, u"U = "_s + FormatNumber(workingHv, u"####") + u" V      "_s);
    sheet.SetCountAxisTitle(track, u"N[Imp]"_s);

    const QString efficiencyText = FormatNumber(efficiency, u"#0.0000");
    const QString slopeText = FormatNumber(relativeSlope, u"#0.0000");
    const QString text =
        u"Parametry plata:\r\rPočátek plata\t: "_s + Volts(startHv) + u"  [V] \rKonec plata\t: "_s +
        Volts(endHv) + u"  [V] \rDélka plata\t: "_s + Volts(endHv - startHv) +
        u"  [V] \rVN  plata\t\t: "_s + Volts(workingHv) + u"  [V] \rStoupání plata\t: "_s +
        slopeText + u"  [%]\rÚčinnost\t\t: "_s + efficiencyText +
        u"  [1/(Bq.s)]\r\rChcete vypočítané parametry zapsat do NASTAVENÍ ?"_s;
    // The answer decides only about the hand-over; the line, the cursor and the working point
    // below are set either way.
    if (op.AskYesNo(MessageIcon::Information, QString(), text, false)) {
        HandOverWorkingPoint(program,
                             {track, static_cast<float>(result.WorkingPointHv), efficiencyText,
                              FormatNumber(endHv - startHv, u"####0"), slopeText});
    }

    state.PlateauSlope[track] = fit.line.slope;
    state.PlateauIntercept[track] = fit.line.intercept;
    PlateauSheet::Cursor cursor = sheet.CursorOf(track);
    cursor.minimum = fit.start;
    cursor.maximum = fit.end;
    cursor.value = w;
    cursor.enabled = true;
    cursor.stripVisible = true;
    cursor.left = u" "_s + Volts(startHv) + u" V "_s;
    cursor.right = Volts(endHv) + u" V  "_s;
    cursor.middle = u"Změna pracovního napětí"_s;
    // Stored before the move, because MoveWorkingPoint() reads the cursor back from the sheet and
    // checks its maximum.
    sheet.SetCursor(track, cursor);
    MoveWorkingPoint(program, sheet, track, w);
    sheet.CursorRow[track] = w;
    return result;
}

// Does nothing when the row is outside the points or the present cursor row lies beyond the
// cursor's maximum. Voltage and counts are read from the sheet's cells, so the cells must be
// filled before a move.
void MoveWorkingPoint(Program& program, PlateauSheet& sheet, int track, int row) {
    PlateauSheet::Cursor cursor = sheet.CursorOf(track);
    if (cursor.maximum < sheet.CursorRow[track] || row < 1 || row > kPlateauPoints) {
        return;
    }
    // The old mark goes first; in the other order a move to the row already marked would wipe the
    // mark just set.
    sheet.SetValue(track, PlateauSheet::kWorkingPoint, sheet.CursorRow[track], std::nullopt);
    sheet.SetValue(track, PlateauSheet::kWorkingPoint, row,
                   ParseDecimal(sheet.Cell(row, track + 1)));
    sheet.CursorRow[track] = row;
    sheet.SetChartTitle(track, u"U = "_s + sheet.Cell(row, 1) + u" [V] "_s);
    program.settings.Hv[track] = ParseDecimal(sheet.Cell(row, 1));
    // Stored again only when the value differs, so a call from Analyza_NEW(), which has already
    // set it, leaves the cursor alone.
    if (cursor.value != row) {
        cursor.value = row;
        sheet.SetCursor(track, cursor);
    }
}

}  // namespace kaven

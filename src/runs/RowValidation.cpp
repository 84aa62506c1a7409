/*
 * Checks table rows before they are measured and turns their "t/n" text into a counting time and a
 * number of repeats. CheckRowEntry chooses the check by the row's kind and returns a verdict; it
 * shows the box itself but leaves ending the run to the caller. ReadTimeRepeats puts time and
 * repeats into Program, and ReconcileTrack2 compares track 2's cell with those values, so it has
 * to run after ReadTimeRepeats for track 1. Cells are rewritten along the way, so the tables show
 * the values in use.
 */
#include "runs/RowValidation.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "base/NumberFormat.h"
#include "base/Rounding.h"
#include "base/TextNumbers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

const QString kMissingInputs = u"CHYBA  Nezadané údaje pro měření !"_s;

// The message is only a view; it stays valid because it points at string literals, which live as
// long as the program.
struct RequiredCell {
    int column;
    QStringView message;
};

// The order here is the order of the lines in the error box.
constexpr std::array<RequiredCell, 10> kSampleInputs = {{
    {Code, u"Zadejte kód měření !"},
    {Chamber, u"Zadejte komoru !"},
    {TimeRepeats, u"Zadejte hodnotu čas měření !"},
    {Volume, u"Zadejte hodnotu objem !"},
    {BackgroundCounts, u"Zadejte hodnotu pozadí !"},
    {Efficiency, u"Zadejte hodnotu detekční účinnost !"},
    {SamplingTime, u"Zadejte čas odběru !"},
    {CirculationStart, u"Zadejte začátek cirkulace !"},
    {CirculationMinutes, u"Zadejte dobu cirkulace !"},
    {ParamC, u"Konstanta C neni zadána, opakujte zadání času měření !"},
}};

// Differs from the sample list by three inputs dropped (Volume, Efficiency, SamplingTime) and two
// added (Activity, ParamA).
constexpr std::array<RequiredCell, 9> kCalibrationInputs = {{
    {Code, u"Zadejte kód měření !"},
    {Chamber, u"Zadejte komoru !"},
    {TimeRepeats, u"Zadejte hodnotu čas měření !"},
    {BackgroundCounts, u"Zadejte hodnotu pozadí !"},
    {CirculationStart, u"Zadejte začátek cirkulace !"},
    {CirculationMinutes, u"Zadejte dobu cirkulace !"},
    {Activity, u"Zadejte hodnotu AKTIVITA !"},
    {ParamA, u"Zadejte hodnotu konstantu A !"},
    {ParamC, u"Konstanta C neni zadána, opakujte zadání času měření !"},
}};

// Nearest integer with halves to even; a text holding more than 32 bits can
// takes the nearest bound, so the usual limits of times and repeats apply.
int WholeNumber(double value) {
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // Clamped while still a double, because casting a value outside the int range is undefined:
    // 3000000000 becomes 2147483647, and 2.5 becomes 2.
    return static_cast<int>(std::clamp(RoundHalfEven(value), low, high));
}

struct TimeAndRepeats {
    int time = 0;
    int repeats = 1;
};

// The result is a copy, so callers may rewrite the cell and still compare with what it held.
TimeAndRepeats ReadPair(QStringView cell) {
    if (const auto pair = SplitPair(cell)) {
        return {WholeNumber(pair->left), WholeNumber(pair->right)};
    }
    return {};
}

// The time before the "/" as a spectrum or background time; nothing without
// a "/" or when it does not fit the 16 bits of SpectrumTime.
std::optional<std::int16_t> SixteenBitTime(QStringView cell) {
    const auto pair = SplitPair(cell);
    if (!pair) {
        return std::nullopt;
    }
    return ToInt16(pair->left);
}

QString TimeRepeatsText(int time, int repeats) {
    return FormatNumber(time, u"#####0") + u'/' + FormatNumber(repeats, u"0");
}

// The row a box is about, as a last line after the box's own text.
QString RowPlace(int track, int row) {
    return u"\r\rTrasa č. "_s + FormatNumber(track, u"0") + u", řádek č. "_s +
           FormatNumber(row, u"0");
}

void ShowEntryError(Program& program, int track, int row, const QString& text) {
    program.Op.ShowMessage(
        MessageIcon::Error,
        u"Chyba zadání parametrů měření na trase č."_s + FormatNumber(track, u"0"),
        text + RowPlace(track, row));
}

// A failed check: the run ends, and the operator is left on the row at fault.
EntryCheck Failed(Program& program, EntryVerdict verdict, int track, int row) {
    // Moves only the table's current cell; the focus itself is left to the caller through the
    // second field, focusTable. Track and row may belong to the other track than the one being
    // checked.
    program.Tables[track].SetCurrentCell(row, Code);
    return {verdict, true, track, row};
}

// An empty result means the row is complete. Only emptiness is tested, so a cell with unreadable
// text counts as filled in. Each message brings its own leading line break.
template <std::size_t N>
QString MissingInputs(const RunTable& table, int row, const std::array<RequiredCell, N>& inputs) {
    QString text;
    for (const RequiredCell& input : inputs) {
        if (table.Cell(row, input.column).isEmpty()) {
            text += u'\r' + input.message.toString();
        }
    }
    return text;
}

}  // namespace

bool ValidateRow(Program& program, QStringView kind, int track, int row) {
    const RunTable& table = program.Tables[track];
    // A position without a row, such as an unused track, counts as valid and shows no box.
    if (!table.HasRow(row)) {
        return true;
    }
    QString missing;
    if (kind == RowKind::Sample) {
        missing = MissingInputs(table, row, kSampleInputs);
    } else if (kind == RowKind::Calibration) {
        missing = MissingInputs(table, row, kCalibrationInputs);
    }
    if (missing.isEmpty()) {
        return true;
    }
    ShowEntryError(program, track, row, missing + u'\r' + kMissingInputs);
    return false;
}

void ReadTimeRepeats(Program& program, int track, int row) {
    RunTable& table = program.Tables[track];
    if (!table.HasRow(row)) {
        return;
    }
    const TimeAndRepeats read = ReadPair(table.Cell(row, TimeRepeats));
    program.MeasureTime = read.time;
    // Zero or negative repeats become 1, so "600/0" is rewritten as "600/1"; "600/5" brings the
    // warning and becomes "600/3". The time is stored as read, without a limit here.
    program.Repeats = std::max(read.repeats, 1);
    if (program.Repeats > 3) {
        program.Op.ShowMessage(MessageIcon::Warning, u"Pozor"_s,
                               u"Počet opakovaní je maximálně 3 x !"_s);
        program.Repeats = 3;
    }
    table.SetCell(row, TimeRepeats, TimeRepeatsText(program.MeasureTime, program.Repeats));
}

EntryCheck CheckRowEntry(Program& program, QStringView kind, int track, int row) {
    RunTable& table = program.Tables[track];
    if (!table.HasRow(row)) {
        return {};
    }
    const QString& timeCell = table.Cell(row, TimeRepeats);
    if (kind == RowKind::Spectrum) {
        const auto time = SixteenBitTime(timeCell);
        // The cell is rewritten before the time is judged: "600/3" becomes "600/1" and passes,
        // "0/3" becomes "0/1" and fails below. A time such as 40000 does not fit 16 bits, so the
        // cell stays as typed and the missing value counts as 0.
        if (time) {
            program.Spectrum.SpectrumTime = *time;
            program.Repeats = 1;
            table.SetCell(row, TimeRepeats, FormatNumber(*time, u"#0") + u"/1"_s);
        }
        if (time.value_or(0) <= 0) {
            ShowEntryError(program, track, row, kMissingInputs);
            return Failed(program, EntryVerdict::EndRun, track, row);
        }
        return {};
    }
    if (kind == RowKind::Background) {
        const bool noChamber = table.Cell(row, Chamber).isEmpty();
        // On track 2 a missing chamber has its own box and returns at once, so the operator sees
        // one box; on track 1 it shares the general box with a missing time.
        if (track == 2 && noChamber) {
            program.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                                   u"Nezadána komora !"_s + RowPlace(track, row));
            return Failed(program, EntryVerdict::EndRun, track, row);
        }
        if (SixteenBitTime(timeCell).value_or(0) <= 0 || noChamber) {
            ShowEntryError(program, track, row, kMissingInputs);
            return Failed(program, EntryVerdict::EndRun, track, row);
        }
        return {};
    }
    if (kind == RowKind::Sample || kind == RowKind::Calibration) {
        // Both rows are validated before either result is used, so the operator learns of the gaps
        // in both at once. When both fail, the current cell goes to the row being checked.
        const bool valid = ValidateRow(program, kind, track, row);
        // Swaps the tracks: 3 - 1 = 2 and 3 - 2 = 1.
        const int other = 3 - track;
        const int otherRow = program.RunPosition[other];
        bool otherValid = true;
        if (program.Tables[other].HasRow(otherRow) &&
            program.Tables[other].Cell(otherRow, Code) == kind) {
            otherValid = ValidateRow(program, kind, other, otherRow);
        }
        if (!valid) {
            return Failed(program, EntryVerdict::EndRun, track, row);
        }
        if (!otherValid) {
            return Failed(program, EntryVerdict::EndRun, other, otherRow);
        }
        return {};
    }
    if (kind == RowKind::WorkingPointCheck) {
        // No "/" is required here. The rounding decides at the edge: 0.5 rounds to 0 and is
        // refused, 0.6 rounds to 1 and passes.
        if (WholeNumber(LeadingNumber(ToDecimalPoint(timeCell))) < 1) {
            program.Op.ShowMessage(
                MessageIcon::Error, u"Chyba"_s,
                u"Čas pro měření kontroly pracovního bodu nezadán!"_s + RowPlace(track, row));
            // The one failure here that still has the results file saved.
            return Failed(program, EntryVerdict::EndRunAndSave, track, row);
        }
    }
    return {};
}

// Expects MeasureTime and Repeats to hold track 1's values already; a row without a code is left
// alone.
void ReconcileTrack2(Program& program) {
    RunTable& table = program.Tables[2];
    const int row = program.RunPosition[2];
    if (!table.HasRow(row) || table.Cell(row, Code).isEmpty()) {
        return;
    }
    // Read once, before any rewriting: align replaces the whole cell, yet the repeats are still
    // compared with the original entry. With 600/3 on track 1 and 300/2 here, both boxes appear
    // and the cell ends as 600/3.
    const TimeAndRepeats track2 = ReadPair(table.Cell(row, TimeRepeats));
    const auto align = [&](const QString& message) {
        program.Op.ShowMessage(MessageIcon::Information, u"Upozornění"_s, message);
        table.SetCell(row, TimeRepeats, TimeRepeatsText(program.MeasureTime, program.Repeats));
    };
    if (track2.time != program.MeasureTime) {
        align(u"Pozor, u tras je zadán rozdílný čas měření."_s);
    }
    if (track2.repeats != program.Repeats) {
        align(u"Pozor, u tras je zadán rozdílný počet opakování."_s);
    }
}

}  // namespace kaven

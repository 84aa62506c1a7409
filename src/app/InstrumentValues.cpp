/*
 * Checks values bound for the instrument and words the reason for a refusal in Czech. The checks
 * touch nothing and return the first problem they find, so the operator sees one at a time.
 * RefuseInstrumentValues is the step with effects: callers pass it a check's answer and stop when
 * it returns true.
 */
#include "app/InstrumentValues.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "base/NumberFormat.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kFirstChannel = 1;
constexpr int kLastChannel = 256;

// NaN and the infinities are put into words first, so that the number pattern only has to deal
// with finite values.
QString ValueText(double value) {
    if (std::isnan(value)) {
        return u"NaN (není číslo)"_s;
    }
    if (std::isinf(value)) {
        return value > 0 ? u"+nekonečno"_s : u"−nekonečno"_s;
    }
    return FormatNumber(value, u"#0.####");
}

// "ji" agrees with "hodnota"; the counting window message needs "je" and therefore carries its own
// sentence.
const QString kWhereToMend = u" Opravte ji v servisním nastavení."_s;

}  // namespace

std::optional<QString> HvProblem(int track, double volts) {
    if (std::isfinite(volts) && volts >= 0.0 && volts <= kHighestFrameValue) {
        return std::nullopt;
    }
    return u"Vysoké napětí trasy č.%1 má hodnotu %2, kterou nelze do přístroje poslat "
           u"(platí 0 až 65535 V)."_s.arg(QString::number(track), ValueText(volts)) +
           kWhereToMend;
}

// Both ends are allowed: 1 and 16382 pass, while 0.5, 16382.5 and NaN are refused.
std::optional<QString> CountingTimeProblem(double seconds) {
    if (std::isfinite(seconds) && seconds >= 1.0 && seconds <= kLongestCountingTime) {
        return std::nullopt;
    }
    return u"Čas měření %1 s nelze do přístroje poslat (platí 1 až 16382 s)."_s.arg(
        ValueText(seconds));
}

// The three comparisons together keep both ends within 1 to 256. A window of a single channel such
// as 10 to 10 passes; 0 to 50, 200 to 100 and 250 to 257 do not.
std::optional<QString> CountingWindowProblem(const Settings& settings, int track, bool plateau) {
    const int low = plateau ? settings.PlateauRoiLow[track] : settings.MeasureRoiLow[track];
    const int high = plateau ? settings.PlateauRoiHigh[track] : settings.MeasureRoiHigh[track];
    if (low >= kFirstChannel && low <= high && high <= kLastChannel) {
        return std::nullopt;
    }
    return u"%1 trasy č.%2 (kanály %3 až %4) neleží ve spektru (kanály 1 až 256)."_s.arg(
               plateau ? u"Čítací okno pro plato"_s : u"Čítací okno pro měření"_s,
               QString::number(track), QString::number(low), QString::number(high)) +
           u" Opravte je v servisním nastavení."_s;
}

// Both voltages come before both windows, so a bad voltage on track 2 is reported ahead of a bad
// window on track 1. The counting time is not looked at here; a caller has to check it with
// CountingTimeProblem.
std::optional<QString> RunValuesProblem(const Settings& settings) {
    for (int track = 1; track <= 2; ++track) {
        if (auto problem = HvProblem(track, static_cast<double>(settings.Hv[track]))) {
            return problem;
        }
    }
    for (int track = 1; track <= 2; ++track) {
        if (auto problem = CountingWindowProblem(settings, track, false)) {
            return problem;
        }
    }
    return std::nullopt;
}

// A track that is not chosen is skipped, so its faulty window does not stop a scan of the other
// one. With no track chosen only the time is checked.
std::optional<QString> PlateauValuesProblem(const Settings& settings, const PerTrack<bool>& chosen,
                                            int measureTime) {
    for (int track = 1; track <= 2; ++track) {
        if (chosen[track]) {
            if (auto problem = CountingWindowProblem(settings, track, true)) {
                return problem;
            }
        }
    }
    return CountingTimeProblem(measureTime);
}

bool RefuseInstrumentValues(Program& program, const std::optional<QString>& problem) {
    if (!problem) {
        return false;
    }
    // Logged before the box, which is modal: the journal then carries the time of the refusal and
    // not of the operator's click.
    program.Log().Add(u"Odmítnuto: "_s + *problem);
    program.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s, *problem);
    return true;
}

}  // namespace kaven

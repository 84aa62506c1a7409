#include "evaluation/CharacteristicLimits.h"

#include "app/RunTable.h"
#include "app/Settings.h"
#include "evaluation/CalculationTrap.h"
#include "evaluation/NormalDistribution.h"
#include "evaluation/RowQuantities.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

LimitsResult Failed(const QString& why) {
    return {std::nullopt, why};
}

// u~(y~) of the model.
double TrueValueUncertainty(const LimitsModel& m, double trueValue) {
    const double w = m.calibrationFactor;
    const double backgroundRate = m.backgroundCounts / m.backgroundTime;
    // The gross counts expected for the assumed true value replace the measured ones: its net rate
    // trueValue / w plus the background rate, divided by the gross time. With w = 1, 100
    // background counts in 100 s, a gross time of 100 s and a true value of 0, this is 1 / 100 +
    // 100 / 10000 = 0.02.
    const double counting = w * w *
                            ((trueValue / w + backgroundRate) / m.grossTime +
                             m.backgroundCounts / (m.backgroundTime * m.backgroundTime));
    const double calibration = trueValue * m.relativeUncertainty;
    return std::sqrt(std::max(counting, 0.0) + calibration * calibration);
}

// y# from y# = y* + k(1-beta) u~(y#). The excess y* + k(1-beta) u~(y) - y is
// not negative at y* and falls below zero for large y once
// k(1-beta) u_rel(w) < 1, with one crossing above y*; it is bracketed by
// doubling and then halved. A fixed-point iteration would take millions of
// steps when that product comes close to 1, where the limit is far above y*.
std::optional<double> BracketDetectionLimit(const LimitsModel& m, double threshold) {
    const auto excess = [&](double y) {
        return threshold + m.kBeta * TrueValueUncertainty(m, y) - y;
    };
    double low = threshold;
    double high = 2 * threshold + m.kBeta * m.kBeta * m.calibrationFactor / m.grossTime;
    if (!(high > low)) {
        return threshold;  // no threshold and k(1-beta) = 0: nothing to detect above 0
    }
    while (excess(high) >= 0) {
        low = high;
        high *= 2;
        if (!std::isfinite(high)) {
            return std::nullopt;
        }
    }
    for (int i = 0; i < 2100; ++i) {
        const double middle = low + (high - low) / 2;
        if (middle <= low || middle >= high) {
            break;
        }
        (excess(middle) >= 0 ? low : high) = middle;
    }
    return low + (high - low) / 2;
}

}  // namespace

LimitsResult ComputeCharacteristicLimits(const LimitsModel& m) {
    if (!(m.grossTime > 0) || !(m.backgroundTime > 0)) {
        return Failed(u"doba měření musí být kladná"_s);
    }
    if (!(m.grossCounts >= 0) || !(m.backgroundCounts >= 0)) {
        return Failed(u"záporný počet impulzů"_s);
    }
    if (!(m.calibrationFactor > 0) || !std::isfinite(m.calibrationFactor)) {
        return Failed(u"kalibrační faktor w = C/(B·D·ε·V) musí být kladný"_s);
    }
    if (!(m.relativeUncertainty >= 0)) {
        return Failed(u"relativní nejistota s nesmí být záporná"_s);
    }
    if (!(m.gamma > 0 && m.gamma < 1)) {
        return Failed(u"γ musí ležet mezi 0 a 1"_s);
    }
    if (!(m.kAlpha >= 0) || !(m.kBeta >= 0)) {
        return Failed(u"kvantily k(1-α) a k(1-β) nesmí být záporné"_s);
    }

    CharacteristicLimits l;
    const double w = m.calibrationFactor;
    l.y = w * (m.grossCounts / m.grossTime - m.backgroundCounts / m.backgroundTime);
    const double counting = w * w *
                            (m.grossCounts / (m.grossTime * m.grossTime) +
                             m.backgroundCounts / (m.backgroundTime * m.backgroundTime));
    l.uncertainty = std::sqrt(counting + std::pow(l.y * m.relativeUncertainty, 2));
    if (!(l.uncertainty > 0)) {
        return Failed(u"nulová nejistota u(y): vzorek ani pozadí nemají žádné impulzy"_s);
    }

    l.decisionThreshold = m.kAlpha * TrueValueUncertainty(m, 0);
    l.effect = l.y > l.decisionThreshold;

    // With k(1-beta) u_rel(w) >= 1 no true value is detected with the
    // probability 1 - beta however large it is: only the detection limit
    // does not exist, every other value stands.
    if (m.kBeta * m.relativeUncertainty < 1) {
        l.detectionLimit = BracketDetectionLimit(m, l.decisionThreshold);
        if (!l.detectionLimit) {
            return Failed(u"mez detekce nelze spočítat"_s);
        }
    }

    // Best estimate and the probabilistically symmetric coverage interval,
    // with omega = Phi(y / u(y)) kept as its logarithm so that a result far
    // below zero still gives its (small, positive) limits.
    const double u = l.uncertainty;
    const double x = l.y / u;
    const double logOmega = LogNormalCdf(x);
    l.bestEstimate = u * (x + DensityOverCdf(x));
    l.bestUncertainty = std::sqrt(std::max(u * u - (l.bestEstimate - l.y) * l.bestEstimate, 0.0));
    // p = omega (1 - gamma/2), q = 1 - omega gamma/2; k_q = -k(omega gamma/2).
    const double kP = NormalQuantileOfLog(logOmega + std::log1p(-m.gamma / 2));
    const double kQ = -NormalQuantileOfLog(logOmega + std::log(m.gamma / 2));
    l.lowerLimit = std::max(l.y - kP * u, 0.0);
    l.upperLimit = l.y + kQ * u;
    for (const double value : {l.y, l.uncertainty, l.decisionThreshold,
                               l.detectionLimit.value_or(0), l.bestEstimate, l.bestUncertainty,
                               l.lowerLimit, l.upperLimit}) {
        if (!std::isfinite(value)) {
            return Failed(u"výsledek mimo rozsah čísel"_s);
        }
    }
    return {l, QString()};
}

RowModel LimitsModelOfRow(const RunTable& table, int row, const Settings& settings, double gamma) {
    const auto failed = [](const QString& why) { return RowModel{std::nullopt, why}; };
    if (!table.HasRow(row) || table.Cell(row, Code) != RowKind::Sample) {
        return failed(u"řádek není vzorek vody (VZO)"_s);
    }
    try {
        const auto background = ReadCountPair(table.Cell(row, BackgroundCounts));
        if (!background) {
            return failed(u"chybí pozadí Np/tp"_s);
        }
        const auto sample = ReadCountPair(table.Cell(row, SampleCounts));
        if (!sample) {
            return failed(u"chybí impulzy vzorku Nv/tv"_s);
        }
        const double volume = ReadDecimal(table.Cell(row, Volume));
        const double efficiency = ReadDecimal(table.Cell(row, Efficiency));
        const QString& bCell = table.Cell(row, ParamB);
        // Only the slash decides whether the cell's own B is used. A B computed from the times
        // stays local, unlike in the calibration, which writes it into the row.
        const double b =
            bCell.contains(u'/') ? ReadFactor(bCell) : FactorBFromTimes(table, row).factor;
        const double c = ReadFactor(table.Cell(row, ParamC));
        const double d = ReadFactor(table.Cell(row, ParamD));
        const std::pair<double, QString> positives[] = {
            {volume, u"objem V musí být kladný"_s},
            {efficiency, u"účinnost musí být kladná"_s},
            {b, u"faktor B musí být kladný"_s},
            {c, u"faktor C musí být kladný (zadejte dobu měření)"_s},
            {d, u"faktor D musí být kladný"_s},
        };
        // The first entry that fails supplies the message, so the order of the list sets which
        // reason is reported. Passing all five keeps the divisor of w above zero.
        for (const auto& [value, why] : positives) {
            if (!(value > 0)) {
                return failed(why);
            }
        }
        LimitsModel m;
        m.grossCounts = sample->counts;
        // A time below 1 is taken as 1 s, so 120 counts with time 0 become a rate of 120 per
        // second and the model's positive-time check holds.
        m.grossTime = std::max<std::int16_t>(sample->time, 1);
        m.backgroundCounts = background->counts;
        m.backgroundTime = std::max<std::int16_t>(background->time, 1);
        // For example, C = 1, B = 0.8, D = 0.5, efficiency 2 and volume 0.5 give w = 1 / 0.4 =
        // 2.5.
        m.calibrationFactor = c / (b * d * efficiency * volume);
        m.relativeUncertainty = settings.RelativeUncertainty;
        m.kAlpha = settings.KAlpha;
        m.kBeta = settings.KBeta;
        m.gamma = gamma;
        return {m, QString()};
    } catch (const CalculationFailure& failure) {
        return failed(u"chyba výpočtu: "_s + failure.description);
    }
}

LimitsResult CharacteristicLimitsOfRow(const RunTable& table, int row, const Settings& settings,
                                       double gamma) {
    const RowModel rowModel = LimitsModelOfRow(table, row, settings, gamma);
    if (!rowModel.model) {
        return Failed(rowModel.error);
    }
    return ComputeCharacteristicLimits(*rowModel.model);
}

}  // namespace kaven

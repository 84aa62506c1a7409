#include "evaluation/CharacteristicLimits.h"

#include "RowFixture.h"
#include "TestProgram.h"
#include "base/NumberFormat.h"
#include "evaluation/CorrectionFactors.h"
#include "evaluation/NormalDistribution.h"
#include "evaluation/SampleActivity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// u~(y~) written out afresh from the model, for the checks below.
double TrueUncertainty(const LimitsModel& m, double y) {
    const double w = m.calibrationFactor;
    const double r0 = m.backgroundCounts / m.backgroundTime;
    return std::sqrt(w * w * ((y / w + r0) / m.grossTime + r0 / m.backgroundTime) +
                     std::pow(y * m.relativeUncertainty, 2));
}

// The detection limit by bisection on y - y* - k(1-beta) u~(y), which is
// negative at y* and positive for large y when k(1-beta) u_rel(w) < 1.
double BisectedDetectionLimit(const LimitsModel& m, double threshold) {
    const auto excess = [&](double y) { return y - threshold - m.kBeta * TrueUncertainty(m, y); };
    double low = threshold;
    double high = std::max(1.0, threshold) * 2;
    while (excess(high) < 0) {
        high *= 2;
    }
    for (int i = 0; i < 200; ++i) {
        const double middle = (low + high) / 2;
        (excess(middle) < 0 ? low : high) = middle;
    }
    return (low + high) / 2;
}

LimitsModel Model(double ng, double tg, double n0, double t0, double w, double urel,
                  double kAlpha = 1.645, double kBeta = 1.645) {
    LimitsModel m;
    m.grossCounts = ng;
    m.grossTime = tg;
    m.backgroundCounts = n0;
    m.backgroundTime = t0;
    m.calibrationFactor = w;
    m.relativeUncertainty = urel;
    m.kAlpha = kAlpha;
    m.kBeta = kBeta;
    return m;
}

CharacteristicLimits Limits(const LimitsModel& m) {
    const LimitsResult result = ComputeCharacteristicLimits(m);
    EXPECT_TRUE(result.limits) << result.error.toStdString();
    return result.limits.value_or(CharacteristicLimits{});
}

TEST(CharacteristicLimits, TheWorkedExampleOfIso11929) {
    // ISO 11929:2010, example D.1 (a), as a water-sample row: 2591 counts in
    // 360 s over 41782 background counts in 7200 s, V = 0.5 l, eps = 0.3,
    // 1/f = C / (B D) = 1.2 / (0.8 * 0.9), u_rel(w) from u(V) = 0.005 l,
    // u(eps) = 0.015 and u(f) = 0.2 / sqrt(3), k(1-alpha) = k(1-beta) = 1.645.
    // Published: y = 15.49 Bq/l, u(y) = 3.4755 Bq/l. y* = 2.378 Bq/l is
    // k(1-alpha) w sqrt(n0/t0 (1/tg + 1/t0)) worked by hand for these data.
    TestProgram t;
    t->settings.KAlpha = 1.645f;
    t->settings.KBeta = 1.645f;
    const double urel = std::sqrt(std::pow(0.005 / 0.5, 2) + std::pow(0.015 / 0.3, 2) +
                                  std::pow(0.2 / std::sqrt(3.0) / 0.6, 2));
    t->settings.RelativeUncertainty = static_cast<float>(urel);
    RunTable& table = t->Tables[1];
    FillRow(table, 1,
            {{Code, u"VZO"_s},
             {BackgroundCounts, u"41782/7200"_s},
             {SampleCounts, u"2591/360"_s},
             {Volume, u"0,5"_s},
             {Efficiency, u"0.3"_s},
             {ParamB, FactorText(0.8, 1)},
             {ParamC, FactorText(1.2, 1)},
             {ParamD, FactorText(0.9, 1)}});
    const QStringList before = [&] {
        QStringList cells;
        for (int column = 0; column < RunTable::kColumns; ++column) {
            cells.append(table.Cell(1, column));
        }
        return cells;
    }();
    const LimitsResult result = CharacteristicLimitsOfRow(table, 1, t->settings);
    ASSERT_TRUE(result.limits) << result.error.toStdString();
    const CharacteristicLimits& l = *result.limits;
    EXPECT_NEAR(l.y, 15.49, 0.005);
    EXPECT_NEAR(l.uncertainty, 3.4755, 5e-5);
    EXPECT_NEAR(l.decisionThreshold, 2.378, 5e-4);
    EXPECT_TRUE(l.effect);
    // Equal quantiles: y# = (2 y* + k^2 w / t_g) / (1 - k^2 u_rel(w)^2).
    const double k = t->settings.KBeta;
    const double w = LimitsModelOfRow(table, 1, t->settings).model->calibrationFactor;
    EXPECT_NEAR(w, 1.2 / (0.8 * 0.9 * 0.3 * 0.5), 1e-6);
    const double s = t->settings.RelativeUncertainty;
    EXPECT_NEAR(l.detectionLimit.value_or(0),
                (2 * l.decisionThreshold + k * k * w / 360) / (1 - k * k * s * s), 1e-9);
    // 4.5 u(y) above zero the best estimate is the result and the interval
    // y -+ 1.96 u(y), to about 1e-4 Bq/l.
    EXPECT_NEAR(l.bestEstimate, l.y, 1e-4);
    EXPECT_NEAR(l.bestUncertainty, l.uncertainty, 5e-4);
    EXPECT_NEAR(l.lowerLimit, l.y - 1.959964 * l.uncertainty, 5e-4);
    EXPECT_NEAR(l.upperLimit, l.y + 1.959964 * l.uncertainty, 5e-4);
    // Reading the row writes nothing.
    for (int column = 0; column < RunTable::kColumns; ++column) {
        EXPECT_EQ(table.Cell(1, column), before[column]) << column;
    }
    // y and y* are the table's activity and NVA, in other words.
    EvaluateSampleRow(*t, 1, 1);
    EXPECT_NEAR(Shown(table, 1, Activity), l.y, 5e-5 * l.y);
    EXPECT_NEAR(Shown(table, 1, DecisionThreshold), l.decisionThreshold,
                5e-5 * l.decisionThreshold);
}

TEST(CharacteristicLimits, PropertiesThatHoldForEveryRow) {
    const LimitsModel rows[] = {
        Model(2591, 360, 41782, 7200, 11.11, 0.2),            // far above the threshold
        Model(410, 1800, 380, 1800, 25, 0.1),                 // near the threshold
        Model(380, 1800, 380, 1800, 25, 0.1),                 // y = 0
        Model(300, 1800, 420, 1800, 25, 0.1),                 // y below zero
        Model(0, 600, 150, 3600, 40, 0.05),                   // no sample counts
        Model(20, 600, 0, 3600, 40, 0),                       // no background counts
        Model(10, 32767, 1.0e6, 1000, 2, 0),                  // y / u(y) far below -30
        Model(900, 1200, 150, 3600, 30, 0.12, 2.326, 1.282),  // unequal quantiles
        Model(40, 1200, 150, 3600, 30, 0.3, 1.282, 2.326),
        Model(5000, 3600, 100, 3600, 8, 0.42, 1.645, 2.326),  // k(1-beta) u_rel close to 1
        // k(1-beta) u_rel(w) = 0.99999: y# exists, far above y*.
        Model(900, 1200, 150, 3600, 30, 0.99999 / 1.645),
        Model(40, 1200, 150, 3600, 30, 0.99999 / 2.326, 1.282, 2.326),
        // k(1-beta) u_rel(w) >= 1: no y#, every other value stands.
        Model(10, 600, 10, 600, 5, 0.5, 1.645, 2.0),
        Model(900, 1200, 150, 3600, 30, 0.7),
        Model(300, 1800, 420, 1800, 25, 1.2, 2.326, 1.282),
    };
    for (const double gamma : {0.05, 0.1}) {
        for (LimitsModel m : rows) {
            m.gamma = gamma;
            SCOPED_TRACE(testing::Message() << "n_g=" << m.grossCounts
                                            << " n_0=" << m.backgroundCounts << " gamma=" << gamma);
            const CharacteristicLimits l = Limits(m);
            EXPECT_GT(l.bestEstimate, 0);
            EXPECT_GE(l.bestEstimate, l.y);
            EXPECT_GE(l.lowerLimit, 0);
            EXPECT_LT(l.lowerLimit, l.bestEstimate);
            EXPECT_LT(l.bestEstimate, l.upperLimit);
            EXPECT_EQ(l.effect, l.y > l.decisionThreshold);
            const double w = m.calibrationFactor;
            const double y = w * (m.grossCounts / m.grossTime - m.backgroundCounts / m.backgroundTime);
            EXPECT_NEAR(l.y, y, 1e-12 * (1 + std::fabs(y)));
            const double counting =
                w * w *
                (m.grossCounts / (m.grossTime * m.grossTime) +
                 m.backgroundCounts / (m.backgroundTime * m.backgroundTime));
            EXPECT_NEAR(l.uncertainty, std::sqrt(counting + std::pow(y * m.relativeUncertainty, 2)),
                        1e-12 * l.uncertainty);
            EXPECT_NEAR(l.decisionThreshold, m.kAlpha * TrueUncertainty(m, 0),
                        1e-12 * (1 + l.decisionThreshold));
            if (m.kBeta * m.relativeUncertainty >= 1) {
                EXPECT_FALSE(l.detectionLimit);
            } else {
                ASSERT_TRUE(l.detectionLimit);
                EXPECT_GT(*l.detectionLimit, l.decisionThreshold);
                EXPECT_NEAR(*l.detectionLimit, BisectedDetectionLimit(m, l.decisionThreshold),
                            1e-10 * *l.detectionLimit);
            }

            // y* and y# do not depend on the sample's counts.
            LimitsModel other = m;
            other.grossCounts = m.grossCounts * 3 + 17;
            const CharacteristicLimits o = Limits(other);
            EXPECT_DOUBLE_EQ(o.decisionThreshold, l.decisionThreshold);
            EXPECT_EQ(o.detectionLimit.has_value(), l.detectionLimit.has_value());
            EXPECT_DOUBLE_EQ(o.detectionLimit.value_or(0), l.detectionLimit.value_or(0));

            // Under the distribution of the true value (the normal one cut at
            // zero) the limits leave gamma/2 on either side, where that can be
            // evaluated directly.
            const double x = l.y / l.uncertainty;
            if (x > -8) {
                const double omega = NormalCdf(x);
                const auto below = [&](double eta) {
                    return (NormalCdf((eta - l.y) / l.uncertainty) - (1 - omega)) / omega;
                };
                EXPECT_NEAR(below(l.lowerLimit), gamma / 2, 1e-9);
                EXPECT_NEAR(below(l.upperLimit), 1 - gamma / 2, 1e-9);
                const double density = std::exp(-x * x / 2) / std::sqrt(2 * std::numbers::pi);
                EXPECT_NEAR(l.bestEstimate, l.y + l.uncertainty * density / omega,
                            1e-12 * (1 + l.bestEstimate));
            }
        }
    }
}

TEST(CharacteristicLimits, WhatCannotBeEvaluated) {
    const struct {
        LimitsModel model;
        const char16_t* error;
    } cases[] = {
        {Model(0, 600, 0, 600, 5, 0.1),
         u"nulová nejistota u(y): vzorek ani pozadí nemají žádné impulzy"},
        {Model(10, 600, -1, 600, 5, 0.1), u"záporný počet impulzů"},
        {Model(10, 600, 10, 600, 0, 0.1), u"kalibrační faktor w = C/(B·D·ε·V) musí být kladný"},
        {Model(10, 0, 10, 600, 5, 0.1), u"doba měření musí být kladná"},
    };
    for (const auto& [model, error] : cases) {
        const LimitsResult result = ComputeCharacteristicLimits(model);
        EXPECT_FALSE(result.limits);
        EXPECT_EQ(result.error, QString::fromUtf16(error));
    }
    LimitsModel badGamma = Model(10, 600, 10, 600, 5, 0.1);
    for (const double gamma : {0.0, 1.0, -0.5}) {
        badGamma.gamma = gamma;
        EXPECT_EQ(ComputeCharacteristicLimits(badGamma).error, u"γ musí ležet mezi 0 a 1"_s);
    }
    // Just below the bound the limit exists, and is large.
    const LimitsResult close =
        ComputeCharacteristicLimits(Model(10, 600, 10, 600, 5, 0.499, 1.645, 2.0));
    ASSERT_TRUE(close.limits);
    EXPECT_GT(close.limits->detectionLimit.value_or(0), 100 * close.limits->decisionThreshold);
}

TEST(CharacteristicLimits, RowsWhoseCellsGiveNoModel) {
    TestProgram t;
    t->settings.KAlpha = 1.645f;
    t->settings.KBeta = 1.645f;
    RunTable& table = t->Tables[2];
    const auto fill = [&] {
        FillRow(table, 1,
                {{Code, u"VZO"_s},
                 {BackgroundCounts, u"150/3600"_s},
                 {SampleCounts, u"900/1800"_s},
                 {Volume, u"0.5"_s},
                 {Efficiency, u"0.05"_s},
                 {ParamB, FactorText(0.9, 1)},
                 {ParamC, FactorText(1.01, 1)},
                 {ParamD, FactorText(0.7, 1)}});
    };
    fill();
    ASSERT_TRUE(CharacteristicLimitsOfRow(table, 1, t->settings).limits);
    const struct {
        int column;
        QString text;
        QString error;
    } spoilers[] = {
        {Code, u"UCI"_s, u"řádek není vzorek vody (VZO)"_s},
        {BackgroundCounts, u"150"_s, u"chybí pozadí Np/tp"_s},
        {SampleCounts, QString(), u"chybí impulzy vzorku Nv/tv"_s},
        {Volume, u"0"_s, u"objem V musí být kladný"_s},
        {Efficiency, QString(), u"účinnost musí být kladná"_s},
        {ParamC, QString(), u"faktor C musí být kladný (zadejte dobu měření)"_s},
        {ParamD, u"0.00000 / 900.00"_s, u"faktor D musí být kladný"_s},
        {SampleCounts, u"900/40000"_s, u"chyba výpočtu: Přetečení"_s},
        // No B factor and no times to compute it from.
        {ParamB, QString(), u"chyba výpočtu: "_s},
    };
    for (const auto& spoiler : spoilers) {
        fill();
        table.SetCell(1, spoiler.column, spoiler.text);
        const LimitsResult result = CharacteristicLimitsOfRow(table, 1, t->settings);
        EXPECT_FALSE(result.limits) << spoiler.column;
        EXPECT_TRUE(result.error.startsWith(spoiler.error)) << result.error.toStdString();
    }
    EXPECT_FALSE(CharacteristicLimitsOfRow(table, 99, t->settings).limits);
    EXPECT_TRUE(t.op.boxes.isEmpty());
}

}  // namespace
}  // namespace kaven

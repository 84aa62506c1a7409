#include "evaluation/SampleActivity.h"

#include "RowFixture.h"
#include "TestProgram.h"
#include "base/NumberFormat.h"
#include "evaluation/CorrectionFactors.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

const QString kNotPossible =
    u" Tak to asi nepůjde, pokud chcete provést výpočet aktivity,\rzadejte logicky správné hodnoty potřebných proměnných."_s;

// The inputs of a sample row and the results worked out by hand from them.
struct SampleRow {
    double Np, tp, Nv, tv, V, eps, B, C, D;

    double Gain() const { return C / (B * D); }
    double Activity() const { return (Nv / tv - Np / tp) / (eps * V) * Gain(); }
    double Nva(double kAlpha) const {
        return kAlpha * std::sqrt(Np * (1 + tp / tv)) / (eps * V * tp) * Gain();
    }
    double Nda(double kAlpha, double kBeta) const {
        return kBeta * kBeta / (eps * V * tv) * Gain() + 2 * Nva(kAlpha);
    }
    double Nmp(double s) const {
        const double counting = (Nv / (tv * tv) + Np / (tp * tp)) / std::pow(eps * V, 2);
        return std::sqrt(std::pow(s * Activity(), 2) + counting * Gain() * Gain());
    }

    // The row's cells; the factors as their cells show them, with 5 decimals.
    void Fill(RunTable& table, int row) const {
        FillRow(table, row,
                {{Code, u"VZO"_s},
                 {Chamber, u"K1        "_s},
                 {BackgroundCounts, FormatNumber(Np, u"###0") + u'/' + FormatNumber(tp, u"####0")},
                 {SampleCounts, FormatNumber(Nv, u"#####0") + u'/' + FormatNumber(tv, u"#####0")},
                 {Volume, FormatNumber(V, u"0.###")},
                 {Efficiency, GeneralText(static_cast<float>(eps))},
                 {ParamB, FactorText(B, 1)},
                 {ParamC, FactorText(C, 1)},
                 {ParamD, FactorText(D, 1)}});
    }
};

struct SampleEvaluation : ::testing::Test {
    TestProgram t;
    RunTable& table = t->Tables[1];
    void SetUp() override {
        t->settings.KAlpha = 1.645f;
        t->settings.KBeta = 1.645f;
    }
    void ExpectShown(int row, int column, double expected) const {
        EXPECT_NEAR(Shown(table, row, column), expected, std::fabs(expected) * 6e-5)
            << "column " << column << ": " << table.Cell(row, column).toStdString();
    }
};

TEST_F(SampleEvaluation, ResultsOfRowsWithStrongDecayCorrections) {
    // A sample counted days after sampling (D far below 1), late after the
    // circulation (B), over a long counting time (C).
    const SampleRow rows[] = {
        {150, 3600, 2400, 1800, 0.5, 0.0421, 0.46982, 1.01137, 0.30571},
        {90, 7200, 9000, 3000, 1.25, 0.0372, 0.12345, 1.05, 0.71234},
        {400, 1200, 410, 1200, 0.25, 0.05, 0.9, 1.0, 0.2},
    };
    for (const float s : {0.0f, 0.12f}) {
        t->settings.RelativeUncertainty = s;
        for (int i = 0; i < 3; ++i) {
            rows[i].Fill(table, i + 1);
            EvaluateSampleRow(*t, 1, i + 1);
            const SampleRow& r = rows[i];
            const double a = r.Activity();
            ExpectShown(i + 1, Activity, a);
            ExpectShown(i + 1, DecisionThreshold, r.Nva(1.645));
            ExpectShown(i + 1, DetectionLimit, r.Nda(1.645, 1.645));
            ExpectShown(i + 1, Nmp, r.Nmp(s));
            ExpectShown(i + 1, RelNmp, a > 0 ? r.Nmp(s) / a * 100 : 100);
        }
    }
    EXPECT_TRUE(t.op.boxes.isEmpty());
    EXPECT_EQ(table.Cell(1, Activity).size(), 10);  // "0.0000E+00"
}

TEST_F(SampleEvaluation, UncertaintyOfTheWorkedCountingExampleOfIso11929) {
    // ISO 11929:2010, example D.1 (a): alpha activity of a liquid, counted
    // 2591 counts in 360 s over 41782 background counts in 7200 s, V = 0.5 l,
    // eps = 0.3 and a self-absorption factor f = 0.6; u_rel(w) from
    // u(V) = 0.005 l, u(eps) = 0.015 and the rectangular u(f) = 0.2 / sqrt(3).
    // Published: c = 15.49 Bq/l, u(c) = 3.4755 Bq/l. Here 1/f is the
    // correction C / (B D) = 1.2 / (0.8 * 0.9).
    const double uf = 0.2 / std::sqrt(3.0);
    t->settings.RelativeUncertainty = static_cast<float>(
        std::sqrt(std::pow(0.005 / 0.5, 2) + std::pow(0.015 / 0.3, 2) + std::pow(uf / 0.6, 2)));
    const SampleRow iso{41782, 7200, 2591, 360, 0.5, 0.3, 0.8, 1.2, 0.9};
    iso.Fill(table, 1);
    EvaluateSampleRow(*t, 1, 1);
    EXPECT_EQ(table.Cell(1, Activity), u"1.5491E+01"_s);
    EXPECT_EQ(table.Cell(1, Nmp), u"3.4755E+00"_s);
    // The counting term left without the correction would give 3.2304.
    EXPECT_EQ(table.Cell(1, RelNmp), FormatNumber(3.4755015 / 15.490741 * 100, u"0.0000E+00"));
}

TEST_F(SampleEvaluation, EqualRatesAndTheNdaText) {
    const SampleRow equal{100, 600, 200, 1200, 1, 0.05, 1, 1.00378, 1};
    equal.Fill(table, 1);
    t->settings.ResultsAsNda = -1;
    EvaluateSampleRow(*t, 1, 1);
    EXPECT_EQ(table.Cell(1, Activity), u" < NDA"_s);
    EXPECT_EQ(table.Cell(1, RelNmp), u"1.0000E+02"_s);

    t->settings.ResultsAsNda = 0;
    EvaluateSampleRow(*t, 1, 1);
    EXPECT_EQ(table.Cell(1, Activity), u"0.0000E+00"_s);
    t->settings.ResultsAsNda = 1;  // only -1 is on
    EvaluateSampleRow(*t, 1, 1);
    EXPECT_EQ(table.Cell(1, Activity), u"0.0000E+00"_s);

    // Below NDA but numeric while the setting is off.
    const SampleRow low{100, 600, 130, 600, 1, 0.05, 1, 1.00378, 1};
    low.Fill(table, 2);
    EvaluateSampleRow(*t, 1, 2);
    EXPECT_GT(Shown(table, 2, DetectionLimit), Shown(table, 2, Activity));
    ExpectShown(2, Activity, low.Activity());
}

TEST_F(SampleEvaluation, CellsWithoutASlash) {
    const SampleRow row{120, 600, 900, 600, 1, 0.05, 0.9, 1.0038, 0.8};
    // Sample counts without "/": Nv = 0, tv = 1, a negative activity.
    row.Fill(table, 1);
    table.SetCell(1, SampleCounts, u"900"_s);
    EvaluateSampleRow(*t, 1, 1);
    ExpectShown(1, Activity, (0 - 120.0 / 600) / 0.05 * 1.0038 / (0.9 * 0.8));
    // No counting time entered: C = 0 makes a, NVA and NDA zero.
    row.Fill(table, 2);
    table.SetCell(2, ParamC, QString());
    EvaluateSampleRow(*t, 1, 2);
    for (const int column : {Activity, DecisionThreshold, DetectionLimit}) {
        EXPECT_EQ(table.Cell(2, column), u"0.0000E+00"_s);
    }
    EXPECT_TRUE(t.op.boxes.isEmpty());
}

TEST_F(SampleEvaluation, ImpossibleInputsLeaveTheRowAsItIs) {
    const SampleRow row{120, 600, 900, 600, 1, 0.05, 0.9, 1.0038, 0.8};
    const std::pair<int, QString> spoilers[] = {
        {BackgroundCounts, u"120"_s},      // no background pair
        {ParamB, u"0.00000 / 2000.00"_s},  // a B factor shown as 0
        {ParamD, QString()},               // D never computed
        {Volume, u"0"_s},
        {Efficiency, u"-0.05"_s},
    };
    for (const auto& [column, text] : spoilers) {
        t.op.boxes.clear();
        row.Fill(table, 1);
        table.SetCell(1, Activity, u"old"_s);
        table.SetCell(1, column, text);
        EvaluateSampleRow(*t, 1, 1);
        ASSERT_EQ(t.op.boxes.size(), 1) << column;
        EXPECT_EQ(t.op.boxes[0].text, kNotPossible);
        EXPECT_EQ(t.op.boxes[0].icon, MessageIcon::Information);
        EXPECT_TRUE(t.op.boxes[0].title.isEmpty());
        EXPECT_EQ(table.Cell(1, Activity), u"old"_s);
        EXPECT_TRUE(table.Cell(1, Nmp).isEmpty());
    }
    table.SetCell(1, Code, u"UCI"_s);
    t.op.boxes.clear();
    EvaluateSampleRow(*t, 1, 1);
    EXPECT_TRUE(t.op.boxes.isEmpty());
}

TEST_F(SampleEvaluation, BIsComputedFromTheTimesWhenItsCellHasNoSlash) {
    const SampleRow row{120, 600, 900, 600, 1, 0.05, 1, 1.0038, 0.8};
    row.Fill(table, 1);
    FillRow(table, 1,
            {{ParamB, QString()},
             {CirculationStart, u"05.03.2024 08:00"_s},
             {CirculationMinutes, u"60"_s},
             {StartTime, u"07.03.2024 09:00"_s}});
    EvaluateSampleRow(*t, 1, 1);
    EXPECT_EQ(table.Cell(1, ParamB), FactorText(FactorB(48), 48));
    SampleRow expected = row;
    expected.B = FactorB(48);
    ExpectShown(1, Activity, expected.Activity());
}

TEST_F(SampleEvaluation, Track1EndsAtACalculationFailureAndTrack2GoesOn) {
    // A negative background count makes the square root of the decision
    // threshold fail.
    const SampleRow row{-100, 600, 900, 600, 1, 0.05, 0.9, 1.0038, 0.8};
    for (int track = 1; track <= 2; ++track) {
        TestProgram p;
        RunTable& tab = p->Tables[track];
        row.Fill(tab, 1);
        EvaluateSampleRow(*p, track, 1);
        ASSERT_EQ(p.op.boxes.size(), 1);
        EXPECT_EQ(p.op.boxes[0].title, u"Chyba výpočtu"_s);
        EXPECT_EQ(p.op.boxes[0].icon, MessageIcon::Error);
        EXPECT_TRUE(p.op.boxes[0].text.startsWith(u"Nastala chyba při výpočtu \r"_s));
        EXPECT_FALSE(tab.Cell(1, Activity).isEmpty());
        EXPECT_TRUE(tab.Cell(1, DecisionThreshold).isEmpty());
        // NDA needs the failed NVA, so it is never written from a stand-in.
        EXPECT_TRUE(tab.Cell(1, DetectionLimit).isEmpty());
        EXPECT_EQ(tab.Cell(1, Nmp).isEmpty(), track == 1);
        EXPECT_EQ(tab.Cell(1, RelNmp).isEmpty(), track == 1);
    }
}

TEST_F(SampleEvaluation, ATimeBeyond16BitsIsAnOverflow) {
    const SampleRow row{120, 600, 900, 600, 1, 0.05, 0.9, 1.0038, 0.8};
    for (int track = 1; track <= 2; ++track) {
        TestProgram p;
        RunTable& tab = p->Tables[track];
        row.Fill(tab, 1);
        tab.SetCell(1, BackgroundCounts, u"120/40000"_s);
        EvaluateSampleRow(*p, track, 1);
        ASSERT_GE(p.op.boxes.size(), 1);
        EXPECT_EQ(p.op.boxes[0].text, u"Nastala chyba při výpočtu \rPřetečení"_s);
        // Track 2 goes on to the input check, which the missing background fails.
        ASSERT_EQ(p.op.boxes.size(), track == 1 ? 1 : 2);
        if (track == 2) {
            EXPECT_EQ(p.op.boxes[1].text, kNotPossible);
        }
        EXPECT_TRUE(tab.Cell(1, Activity).isEmpty());
    }
}

TEST_F(SampleEvaluation, TheSameNumbersInEitherLocale) {
    const SampleRow row{150, 3600, 2400, 1800, 0.5, 0.0421, 0.46982, 1.01137, 0.30571};
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    row.Fill(table, 1);
    EXPECT_EQ(table.Cell(1, Volume), u"0,5"_s);
    EvaluateSampleRow(*t, 1, 1);
    QStringList czech;
    for (int column = Activity; column <= RelNmp; ++column) {
        czech.append(table.Cell(1, column));
    }
    QLocale::setDefault(QLocale::c());
    EvaluateSampleRow(*t, 1, 1);
    for (int column = Activity; column <= RelNmp; ++column) {
        QString expected = czech[column - Activity];
        expected.replace(u',', u'.');
        EXPECT_EQ(table.Cell(1, column), expected);
    }
}

}  // namespace
}  // namespace kaven

// The plateau analysis on curves built here; every expected value is worked
// out from the steps of the analysis in the comment beside it. HV of row i is
// 300 + 9 (i - 1) V unless said; g = 6, so a window spans 25 rows.

#include "PlateauFixture.h"
#include "app/SettingsFile.h"
#include "base/DateTimeText.h"
#include "base/FileIo.h"
#include "plateau/PlateauAnalysis.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

double Hv(int row) {
    return 300 + 9 * (row - 1);
}

// Rising to row 10, then 60 rows rising by one count a row (1/9 count per
// volt), then 20 counts a row: N = 50 i; 989 + i; 20 i - 341.
double FlatPlateau(int row) {
    return row <= 10 ? 50.0 * row : row <= 70 ? 989.0 + row : 20.0 * row - 341.0;
}

// Thirteen rows of 1000 + 0.5 d around row 50 (d = row - 50), flanked up to
// d = +-12 by rows 180 counts lower, nothing elsewhere: the only rows counted
// are those of the window centred on row 50. `inner` widens the 1000-level
// on either side; `lowerLast` takes more off row 62.
std::function<double(int)> Bump(int innerLow = -6, int innerHigh = 6, double lowerLast = 0) {
    return [=](int row) {
        const int d = row - 50;
        if (d < -12 || d > 12) {
            return 0.0;
        }
        const bool inner = d >= innerLow && d <= innerHigh;
        return 1000.0 + 0.5 * d - (inner ? 0.0 : 180.0) - (d == 12 ? lowerLast : 0.0);
    };
}

class PlateauAnalysis_ : public PlateauTest {
protected:
    void SetUp() override {
        P().MeasureTime = 10;
        for (const int track : {1, 2}) {
            P().settings.WorkingPoint[track].EtalonActivity = 0.2f;  // 200 Bq
            P().settings.WorkingPoint[track].EtalonRefDate =
                FormatDateTime(P().Time.Now(), u"dd.mm.yyyy");
        }
    }

    const ScriptedOperator::Box* Question() const {
        for (const auto& box : t.op.boxes) {
            if (box.question) {
                return &box;
            }
        }
        return nullptr;
    }
};

TEST_F(PlateauAnalysis_, FlatPlateauGivesItsStartEndAndWorkingPoint) {
    SetCurve(1, FlatPlateau);
    const PlateauAnalysis result = Analyza_NEW(P(), state, sheet, 1);

    // Windows are centred on rows 7..93, all rising: 87, the first 29 out.
    // Every window inside rows 11..70 fits N = 990 + (U - 300) / 9; those
    // reaching the steeper rows rise faster. From row 11 down nothing lies
    // within 10 % of it (row 10: 500 against 999); upwards the rows pass
    // while 19 (i - 70) <= 0.1 (989 + i), up to row 75 (95 over 1064, 8.9 %;
    // row 76 is 10.7 % off). Working point 11 + 64 / 3 = row 32, 579 V,
    // where the line gives 1021 counts: slope 0.1111 / 1021 = 0.0109 %,
    // efficiency 1021 / 10 s / 200 Bq = 0.5105.
    ASSERT_TRUE(result.Complete);
    EXPECT_EQ(result.WorkingPointHv, 579);
    EXPECT_EQ(result.StartHv, 390.0f);
    EXPECT_EQ(result.EndHv, 966.0f);
    EXPECT_NEAR(result.Line->slope, 1.0 / 9, 1e-4);
    EXPECT_NEAR(result.RelativeSlope, 100.0 / 9 / 1021, 1e-5);
    EXPECT_NEAR(result.Efficiency, 0.5105, 1e-4);
    EXPECT_FALSE(result.ShortPlateau);

    ASSERT_EQ(t.op.boxes.size(), 1);
    const auto& box = t.op.boxes[0];
    EXPECT_TRUE(box.question);
    EXPECT_FALSE(box.defaultYes);
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_EQ(box.text,
              u"Parametry plata:\r\rPočátek plata\t: 390  [V] \rKonec plata\t: 966  [V] "
              u"\rDélka plata\t: 576  [V] \rVN  plata\t\t: 579  [V] \rStoupání plata\t: "
              u"0.0109  [%]\rÚčinnost\t\t: 0.5105  [1/(Bq.s)]\r\rChcete vypočítané parametry "
              u"zapsat do NASTAVENÍ ?"_s);

    // The line over rows 11..75, 0 elsewhere; the marker at row 32 only.
    const PlateauSheet::Chart& chart = sheet.ChartOf(1);
    EXPECT_EQ(chart.values[PlateauSheet::kFittedLine][10], 0.0);
    EXPECT_NEAR(*chart.values[PlateauSheet::kFittedLine][11], 1000.0, 0.05);
    EXPECT_NEAR(*chart.values[PlateauSheet::kFittedLine][75], 1064.0, 0.05);
    EXPECT_EQ(chart.values[PlateauSheet::kFittedLine][76], 0.0);
    for (int p = 1; p <= kPlateauPoints; ++p) {
        EXPECT_EQ(chart.values[PlateauSheet::kWorkingPoint][static_cast<std::size_t>(p)],
                  p == 32 ? std::optional<double>(1021.0) : std::nullopt)
            << p;
    }
    EXPECT_EQ(chart.values[PlateauSheet::kMeasured][99], 20.0 * 99 - 341);
    EXPECT_EQ(chart.countAxisTitle, u"N[Imp]"_s);
    EXPECT_EQ(sheet.Cell(0, 2), u"N[imp] Trasa 1"_s);

    // The cursor on the working point, within the plateau; its move titles
    // the chart with the row's HV and makes it the track's HV.
    const PlateauSheet::Cursor& cursor = sheet.CursorOf(1);
    EXPECT_TRUE(cursor.enabled);
    EXPECT_TRUE(cursor.stripVisible);
    EXPECT_EQ(cursor.minimum, 11);
    EXPECT_EQ(cursor.maximum, 75);
    EXPECT_EQ(cursor.value, 32);
    EXPECT_EQ(cursor.left, u" 390 V "_s);
    EXPECT_EQ(cursor.middle, u"Změna pracovního napětí"_s);
    EXPECT_EQ(cursor.right, u"966 V  "_s);
    EXPECT_EQ(sheet.CursorRow[1], 32);
    EXPECT_EQ(chart.title, u"U = 579 [V] "_s);
    EXPECT_EQ(P().settings.Hv[1], 579.0f);
    EXPECT_EQ(state.PlateauSlope[1], result.Line->slope);
    EXPECT_EQ(state.PlateauIntercept[1], result.Line->intercept);

    // No: nothing reaches the service settings or the settings file.
    EXPECT_EQ(P().settings.WorkingPoint[1].Efficiency, 0.0f);
    EXPECT_FALSE(QFileInfo::exists(t.File(u"kaven.cfg"_s)));
}

TEST_F(PlateauAnalysis_, YesHandsTheResultToTheServiceSettings) {
    SetCurve(2, FlatPlateau);
    t.op.AnswerNext(true);
    Analyza_NEW(P(), state, sheet, 2);

    // The texts of the result ("0.5105", "576", "0.0109") as the service
    // settings read them, and the settings saved.
    const WorkingPointRecord& point = P().settings.WorkingPoint[2];
    EXPECT_EQ(point.Efficiency, 0.5105f);
    EXPECT_EQ(point.PlateauLength, 576.0f);
    EXPECT_EQ(point.RelativeSlope, 0.0109f);
    EXPECT_EQ(P().settings.Hv[2], 579.0f);
    const FileContent saved = ReadWholeFile(t.File(u"kaven.cfg"_s));
    ASSERT_TRUE(saved.ok);
    const Settings stored = DecodeSettings(saved.bytes);
    EXPECT_EQ(stored.WorkingPoint[2].Efficiency, point.Efficiency);
    EXPECT_EQ(stored.WorkingPoint[2].PlateauLength, point.PlateauLength);
    EXPECT_EQ(stored.WorkingPoint[2].RelativeSlope, point.RelativeSlope);
    EXPECT_EQ(stored.Hv[2], 579.0f);
}

struct CurveCase {
    const char* name;
    std::function<double(int)> counts;
    int spacing;
    int start, end, working;  // rows
    int workingHv;
    bool shortPlateau;
    double slope;       // counts per volt
    double efficiency;  // 1/(Bq.s) with 10 s and 200 Bq
};

TEST_F(PlateauAnalysis_, PlateauOfCurvesWorkedOutByHand) {
    // clang-format off
    const CurveCase cases[] = {
        // 20000 + 10 i^2: a window's slope is 20 i / 9 per volt, growing, so
        // the first window past the first third wins, centre 36: 80 /V, level
        // 33480. A row i = 36 + d lies within 10 % while |d^2 - 52| <=
        // 334.8 + 7.2 d: d from -16 to 23, rows 20..59 (471..822 V);
        // working point 20 + 39 / 3 = 33 (588 V) with 33480 - 3 x 720 = 31320
        // counts on the line: 31320 / 10 / 200 = 15.66.
        {"steady rise", [](int i) { return 20000.0 + 10.0 * i * i; }, 9, 20, 59, 33, 588, false,
         80.0, 15.66},
        // 10 i^2 counted up to row 99: the windows centred on 88..93 reach
        // past row 99, where the HV is 0 (row 100) or no row exists, and are
        // fitted with those points at the origin and n = 25 still. Centre 92
        // (20 real rows) gives 74.747 /V, flatter than the 80 of centre 36:
        // N = 74.747 U - 1219.7. Rows 83..97 lie within 10 %, so the start
        // goes from 86 down to 83; upwards from row 98 none passes: the end
        // stays 98. Working point 83 + 15 / 3 = 88 (1083 V), 79730.8 counts.
        {"counts up to row 99", [](int i) { return 10.0 * i * i; }, 9, 83, 98, 88, 1083, false,
         74.7466, 39.8654},
        // The bump: windows centred 44..56; those right of 50 see the empty
        // rows and fall, those left of it rise ever less towards 50, where by
        // symmetry the slope is 0.5 a row and the level 1000 - 12 x 180 / 25
        // = 913.6. The inner rows are 86.4 under it (9.5 %), the flanking
        // ones 93.6 (10.2 %): rows 44..56, 12 steps, 108 V. Working point 48.
        {"12 steps", Bump(), 9, 44, 56, 48, 723, true, 0.5 / 9, 912.6 / 2000},
        // Row 57 raised to the inner level and row 62 lowered by 105 keep the
        // slope (7 x 180 = 12 x 105) at a level of 1000 - 2085 / 25 = 916.6:
        // inner rows 9.1 %, the others 10.5 % off: rows 44..57, 13 steps =
        // 117 V, still short.
        {"13 steps", Bump(-6, 7, 105), 9, 44, 57, 48, 723, true, 0.5 / 9, 915.6 / 2000},
        // Rows 43 and 57 raised: level 928, inner rows 7.8 %, flanks 11.6 %
        // off: 14 steps = 126 V, long enough.
        {"14 steps", Bump(-7, 7), 9, 43, 57, 47, 714, false, 0.5 / 9, 926.5 / 2000},
        // The same rows 10 V apart: 12 steps are 120 V, which is short still,
        // 13 steps 130 V, which is not.
        {"120 V", Bump(), 10, 44, 56, 48, 770, true, 0.05, 912.6 / 2000},
        {"130 V", Bump(-6, 7, 105), 10, 44, 57, 48, 770, false, 0.05, 915.6 / 2000},
    };
    // clang-format on
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        state = PlateauState{};
        sheet = PlateauSheet{};
        t.op.boxes.clear();
        SetCurve(1, c.counts, c.spacing);
        const PlateauAnalysis result = Analyza_NEW(P(), state, sheet, 1);
        ASSERT_TRUE(result.Complete);
        EXPECT_EQ(sheet.CursorOf(1).minimum, c.start);
        EXPECT_EQ(sheet.CursorOf(1).maximum, c.end);
        EXPECT_EQ(sheet.CursorRow[1], c.working);
        EXPECT_EQ(result.WorkingPointHv, c.workingHv);
        EXPECT_EQ(result.ShortPlateau, c.shortPlateau);
        // The single-precision sums leave the slope of a nearly flat line
        // a few parts in 10^4 off, the counts on it far less.
        EXPECT_NEAR(result.Line->slope, c.slope, c.slope * 1e-3);
        EXPECT_NEAR(result.Efficiency, c.efficiency, c.efficiency * 1e-4);
        const bool warned = !t.op.boxes.isEmpty() && !t.op.boxes[0].question;
        EXPECT_EQ(warned, c.shortPlateau);
        if (warned) {
            EXPECT_EQ(t.op.boxes[0].icon, MessageIcon::Warning);
            EXPECT_EQ(t.op.boxes[0].title, u"Trasa č.:1"_s);
            EXPECT_EQ(t.op.boxes[0].text,
                      u"POZOR, délka plata je příliš malá, kontaktujte firmu ORVEX."_s);
        }
        ASSERT_NE(Question(), nullptr);
    }
}

struct EarlyEnd {
    const char* name;
    int track;
    std::function<double(int)> counts;
    float etalonKBq;
    std::optional<ScriptedOperator::Box> box;
};

TEST_F(PlateauAnalysis_, CurvesWithoutAWorkingPoint) {
    // clang-format off
    const EarlyEnd cases[] = {
        {"no counts", 2, [](int) { return 0.0; }, 0.2f,
         ScriptedOperator::Box{MessageIcon::Warning, QString(), u"Na trase č.2 nejsou DATA !"_s,
                               false, false}},
        // Nothing until row 7, then a fifth less every row, nothing after row
        // 40: a window's slope has the sign of the sum of (U - mean U) N,
        // which the heavier rows left of every centre (13..34) make negative.
        {"falling curve", 1,
         [](int i) { return i < 7 || i > 40 ? 0.0 : 10000.0 * std::pow(0.8, i - 7); }, 0.2f,
         std::nullopt},
        // One counted row: windows need centres from 1 + 6 to 12 - 6.
        {"single point", 1, [](int i) { return i == 12 ? 1000.0 : 0.0; }, 0.2f, std::nullopt},
        // N proportional to U, so even the rows at the origin lie on the
        // line: every window rises 1111111 /V, none under the 1000000 a
        // window must not exceed, and the working point comes out at row -2.
        {"too steep", 1, [](int i) { return Hv(i) * 1e7 / 9; }, 0.2f,
         ScriptedOperator::Box{MessageIcon::Error, u"Trasa č.:1"_s,
                               u"Pracovní bod nebyl stanoven !"_s, false, false}},
        {"no etalon activity", 1, FlatPlateau, 0.0f,
         ScriptedOperator::Box{MessageIcon::Error, u"Trasa č.:1"_s,
                               u"Aktivita etalonu neni zadána !"_s, false, false}},
    };
    // clang-format on
    for (const EarlyEnd& c : cases) {
        SCOPED_TRACE(c.name);
        state = PlateauState{};
        sheet = PlateauSheet{};
        t.op.boxes.clear();
        P().settings.WorkingPoint[c.track].EtalonActivity = c.etalonKBq;
        SetCurve(c.track, c.counts);
        const PlateauAnalysis result = Analyza_NEW(P(), state, sheet, c.track);
        EXPECT_EQ(result.WorkingPointHv, 0);
        EXPECT_FALSE(result.Complete);
        EXPECT_FALSE(sheet.CursorOf(c.track).enabled);
        EXPECT_EQ(state.PlateauSlope[c.track], 0.0f);
        ASSERT_EQ(t.op.boxes.size(), c.box ? 1 : 0);
        if (c.box) {
            EXPECT_EQ(t.op.boxes[0].icon, c.box->icon);
            EXPECT_EQ(t.op.boxes[0].title, c.box->title);
            EXPECT_EQ(t.op.boxes[0].text, c.box->text);
        }
    }
}

TEST_F(PlateauAnalysis_, EtalonDecaysWithItsHalfLife) {
    SetCurve(1, FlatPlateau);
    // 157753 days back: half the 200 Bq, twice the efficiency of 0.5105.
    P().settings.WorkingPoint[1].EtalonRefDate =
        FormatDateTime(P().Time.Now().addDays(-157753), u"dd.mm.yyyy");
    EXPECT_NEAR(Analyza_NEW(P(), state, sheet, 1).Efficiency, 1.021, 1e-4);

    // A reference date that is no date counts as today.
    P().settings.WorkingPoint[1].EtalonRefDate = u"neznámé"_s;
    t.op.boxes.clear();
    EXPECT_NEAR(Analyza_NEW(P(), state, sheet, 1).Efficiency, 0.5105, 1e-4);
    EXPECT_EQ(t.op.boxes.size(), 1);
}

TEST_F(PlateauAnalysis_, CursorMoveTakesTheRowsHv) {
    SetCurve(2, FlatPlateau);
    Analyza_NEW(P(), state, sheet, 2);

    MoveWorkingPoint(P(), sheet, 2, 40);
    EXPECT_EQ(P().settings.Hv[2], 651.0f);
    EXPECT_EQ(sheet.ChartOf(2).title, u"U = 651 [V] "_s);
    EXPECT_EQ(sheet.ChartOf(2).values[PlateauSheet::kWorkingPoint][40], 1029.0);
    EXPECT_EQ(sheet.ChartOf(2).values[PlateauSheet::kWorkingPoint][32], std::nullopt);
    EXPECT_EQ(sheet.CursorRow[2], 40);
    EXPECT_EQ(sheet.CursorOf(2).value, 40);

    // A scroll bar whose range now ends below the marker's row does nothing.
    PlateauSheet::Cursor cursor = sheet.CursorOf(2);
    cursor.maximum = 30;
    sheet.SetCursor(2, cursor);
    MoveWorkingPoint(P(), sheet, 2, 20);
    EXPECT_EQ(P().settings.Hv[2], 651.0f);
    EXPECT_EQ(sheet.CursorRow[2], 40);
}

}  // namespace
}  // namespace kaven

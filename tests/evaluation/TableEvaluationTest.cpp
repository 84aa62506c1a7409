/*
 * Fills rows of both run tables with text cells, runs EvaluateTables on them and reads the outcome
 * back from the cells and from the message boxes that the test program records. The rows differ in
 * their Code, so the tests show which kinds lead to a result, which to a question and which are
 * passed over. The quantiles in the settings have to be set before the evaluation, because a zero
 * in either one adds a notice to the same list of boxes.
 */
#include "evaluation/TableEvaluation.h"

#include "evaluation/ZeroQuantileNotice.h"

#include "RowFixture.h"
#include "TestProgram.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

TEST(TableEvaluation, EveryRowOfTrack1ThenTrack2ByItsKind) {
    TestProgram t;
    // Both quantiles are non-zero here, otherwise the zero quantile notice would join the
    // questions compared below.
    t->settings.KAlpha = 1.645f;
    t->settings.KBeta = 1.645f;
    // Leaves Activity empty on purpose, so that any text found there afterwards comes from the
    // evaluation.
    const auto sample = [](RunTable& table, int row) {
        FillRow(table, row,
                {{Code, u"VZO"_s},
                 {BackgroundCounts, u"10/600"_s},
                 {SampleCounts, u"900/600"_s},
                 {Volume, u"1"_s},
                 {Efficiency, u"0.05"_s},
                 {ParamB, u"0.9 / 1"_s},
                 {ParamC, u"1 / 1"_s},
                 {ParamD, u"0.9 / 1"_s}});
    };
    // The opposite of a sample: Activity is given and Efficiency is left empty for the evaluation
    // to fill.
    const auto calibration = [](RunTable& table, int row) {
        FillRow(table, row,
                {{Code, u"UCI"_s},
                 {Chamber, u"U         "_s},
                 {BackgroundCounts, u"10/600"_s},
                 {SampleCounts, u"900/600"_s},
                 {Activity, u"25"_s},
                 {ParamA, u"0.7 / 7"_s},
                 {ParamB, u"0.9 / 1"_s},
                 {ParamC, u"1 / 1"_s}});
    };
    for (int track = 1; track <= 2; ++track) {
        RunTable& table = t->Tables[track];
        // The track number in the chamber name (P1 or P2) makes the two tables distinguishable in
        // the list of questions, which is how the track order is checked.
        FillRow(table, 1, {{Code, u"POZ"_s}, {Chamber, u"P%1        "_s.arg(track)}});
        sample(table, 2);
        calibration(table, 3);
        FillRow(table, 4, {{Code, u"PRB"_s}, {SampleCounts, u"10/10"_s}});
        FillRow(table, 5, {{Code, u"SPE"_s}});
        // The code is compared with its case: a lower-case vzo must not count as a sample.
        FillRow(table, 6, {{Code, u"vzo"_s}});
    }
    EvaluateTables(*t);
    QStringList questions;
    for (const auto& box : t.op.boxes) {
        // Keeps what follows the last colon, which is the chamber name with its padding blanks.
        questions.append(box.text.section(u':', -1));
    }
    // The exact comparison proves the order, track 1 before track 2 and row 1 before row 3, and
    // also that rows 2, 4, 5 and 6 open no box.
    EXPECT_EQ(questions,
              (QStringList{u"P1        "_s, u"U         "_s, u"P2        "_s, u"U         "_s}));
    for (int track = 1; track <= 2; ++track) {
        EXPECT_FALSE(t->Tables[track].Cell(2, Activity).isEmpty());
        EXPECT_FALSE(t->Tables[track].Cell(3, Efficiency).isEmpty());
        EXPECT_TRUE(t->Tables[track].Cell(6, Activity).isEmpty());
    }
}

// A quantile of 0 (as an empty kaven.cfg loads it) is pointed out once per
// "Analýza", however many water samples it evaluates; the rows are still
// evaluated as before.
TEST(TableEvaluation, AZeroQuantileIsPointedOutOncePerEvaluation) {
    // The last case has both quantiles at zero but no sample row, so nothing asks for a quantile
    // and no notice is due.
    const struct {
        float kAlpha;
        float kBeta;
        bool samples;
        int notices;
    } cases[] = {
        {0, 0, true, 1},           {1.645f, 0, true, 1}, {0, 1.645f, true, 1},
        {1.645f, 1.645f, true, 0}, {0, 0, false, 0},
    };
    for (const auto& c : cases) {
        // A new program for each case starts with no recorded boxes, so the notices of one case
        // are not counted in the next.
        TestProgram t;
        t->settings.KAlpha = c.kAlpha;
        t->settings.KBeta = c.kBeta;
        for (int track = 1; track <= 2; ++track) {
            for (int row = 1; row <= 2; ++row) {
                // Four rows are filled per case, two in each table; one notice for all four shows
                // that it is neither per row nor per track.
                FillRow(t->Tables[track], row,
                        {{Code, c.samples ? u"VZO"_s : u"SPE"_s},
                         {BackgroundCounts, u"10/600"_s},
                         {SampleCounts, u"900/600"_s},
                         {Volume, u"1"_s},
                         {Efficiency, u"0.05"_s},
                         {ParamB, u"0.9 / 1"_s},
                         {ParamC, u"1 / 1"_s},
                         {ParamD, u"0.9 / 1"_s}});
            }
        }
        EvaluateTables(*t);
        int notices = 0;
        for (const auto& box : t.op.boxes) {
            if (box.text == ZeroQuantileText()) {
                ++notices;
                EXPECT_EQ(box.title, u"Upozornění"_s);
            }
        }
        EXPECT_EQ(notices, c.notices) << c.kAlpha << ' ' << c.kBeta;
        // The last row of the second table is checked, so a notice that broke off the evaluation
        // would be noticed.
        EXPECT_EQ(t->Tables[2].Cell(2, Activity).isEmpty(), !c.samples);
    }
}

}  // namespace
}  // namespace kaven

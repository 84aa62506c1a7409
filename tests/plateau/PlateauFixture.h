#pragma once

#include "../evaluation/QStringPrinter.h"
#include "TestProgram.h"
#include "app/Program.h"
#include "base/NumberFormat.h"
#include "plateau/PlateauSession.h"
#include "plateau/PlateauSheet.h"
#include "plateau/PlateauTable.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <functional>

namespace kaven {

// The window's side of the plateau commands: "Volba trasy" answered from a
// script, closings counted.
struct ScriptedFrame final : PlateauFrame {
    explicit ScriptedFrame(PlateauState& plateau) : state(plateau) {}
    void ChooseTracks() override {
        ++chooses;
        state.TrackChoice = tracks;
    }
    void CloseWindow() override { ++closes; }

    PlateauState& state;
    PerTrack<int> tracks{1, 0};
    int chooses = 0;
    int closes = 0;
};

// A program in a fresh folder with an open plateau window's content.
class PlateauTest : public testing::Test {
protected:
    PlateauTest() { QLocale::setDefault(QLocale::c()); }
    ~PlateauTest() override { QLocale::setDefault(QLocale::system()); }

    Program& P() { return *t; }

    // A measured curve as a loaded file leaves it: rows 1..99 with HVs from
    // 300 V in steps of `spacing` and the track's counts, in the plateau
    // table and as the table's texts ("###0").
    void SetCurve(int track, const std::function<double(int row)>& counts, int spacing = 9) {
        for (int row = 1; row <= 99; ++row) {
            const auto hv = static_cast<float>(300 + spacing * (row - 1));
            const auto n = static_cast<float>(counts(row));
            state.Table.Set(row, PlateauTable::kHvColumn, hv);
            state.Table.Set(row, PlateauTable::CountsColumn(track), n);
            sheet.SetCell(row, 1, FormatNumber(hv, u"###0"));
            sheet.SetCell(row, track + 1, FormatNumber(n, u"###0"));
        }
    }

    TestProgram t;
    PlateauState state;
    PlateauSheet sheet;
    ScriptedFrame frame{state};
    PlateauSession session{*t, state, sheet, frame};
};

}  // namespace kaven

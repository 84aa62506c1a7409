#pragma once

#include "app/RunTable.h"
#include "base/PerTrack.h"

#include <QString>

namespace kaven {

// Run tables of three rows whose texts tell the tracks apart: a sample on
// track 1, a calibration on track 2, both with results in the lower block.
inline void FillPrintedTables(PerTrack<RunTable>& tables) {
    using namespace Qt::StringLiterals;
    for (int track = 1; track <= 2; ++track) {
        tables[track].Create(3);
        for (int row = 1; row <= 3; ++row) {
            tables[track].SetCell(row, RowNo, QString::number(row));
        }
    }
    RunTable& one = tables[1];
    one.SetCell(1, Code, u"VZO"_s);
    one.SetCell(1, SampleNo, u"A-101"_s);
    one.SetCell(1, Chamber, u"K12       "_s);
    one.SetCell(1, Description, u"Studna Horní Ves"_s);
    one.SetCell(1, TimeRepeats, u"1800/3"_s);
    one.SetCell(1, SamplingTime, u"12.03.2024 08:15"_s);
    one.SetCell(1, Activity, u"1.2345E+01"_s);
    one.SetCell(1, DecisionThreshold, u"1.0000E-01"_s);
    one.SetCell(1, RelNmp, u"HIDDEN"_s);
    one.SetCell(1, ParamB, u"0,46982 / 100,00"_s);
    one.SetCell(1, N1, u"801"_s);
    RunTable& two = tables[2];
    two.SetCell(2, Code, u"UCI"_s);
    two.SetCell(2, SampleNo, u"B-202"_s);
    two.SetCell(2, Activity, u"25"_s);
    two.SetCell(2, N3, u"902"_s);
}

}  // namespace kaven

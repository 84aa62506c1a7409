#pragma once

#include "ResultsFileBuilder.h"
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
    ResultsFileBuilder(tables)
        .Row(1, 1,
             {{Code, u"VZO"_s},
              {SampleNo, u"A-101"_s},
              {Chamber, u"K12       "_s},
              {Description, u"Studna Horní Ves"_s},
              {TimeRepeats, u"1800/3"_s},
              {SamplingTime, u"12.03.2024 08:15"_s},
              {Activity, u"1.2345E+01"_s},
              {DecisionThreshold, u"1.0000E-01"_s},
              {RelNmp, u"HIDDEN"_s},
              {ParamB, u"0,46982 / 100,00"_s},
              {N1, u"801"_s}})
        .Row(2, 2, {{Code, u"UCI"_s}, {SampleNo, u"B-202"_s}, {Activity, u"25"_s}, {N3, u"902"_s}});
}

}  // namespace kaven

/*
 * Walks both run tables from top to bottom and hands each row to the evaluation for its kind. The
 * rows run in order, so what one evaluation changes in the program is there for the next.
 */
#include "evaluation/TableEvaluation.h"

#include "app/Program.h"
#include "evaluation/BackgroundSave.h"
#include "evaluation/EfficiencyCalibration.h"
#include "evaluation/SampleActivity.h"
#include "evaluation/ZeroQuantileNotice.h"

namespace kaven {

void EvaluateTables(Program& program) {
    // Lives across both tracks, so the notice appears at most once per run.
    ZeroQuantileNotice zeroQuantiles(program);
    for (int track = 1; track <= 2; ++track) {
        for (int row = 1; row <= program.Tables[track].RowCount(); ++row) {
            const QString kind = program.Tables[track].Cell(row, Code);
            if (kind == RowKind::Background) {
                SaveBackgroundFromRow(program, track, row);
            }
            if (kind == RowKind::Sample) {
                zeroQuantiles.BeforeSampleRow();
                EvaluateSampleRow(program, track, row);
            }
            if (kind == RowKind::Calibration) {
                CalibrateEfficiencyRow(program, track, row);
            }
        }
    }
}

}  // namespace kaven

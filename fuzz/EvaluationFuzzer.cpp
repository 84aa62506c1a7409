// The rows of a results file evaluated as "Analýza" and the headless tool's
// evaluate do it: whatever the cells hold, every row evaluates or reports its
// failure, the tables keep their shape, and they save again.
#include "FakeClock.h"
#include "FuzzSupport.h"
#include "TestDoubles.h"
#include "app/Program.h"
#include "app/SilentOperator.h"
#include "evaluation/TableEvaluation.h"
#include "runs/ResultsFile.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using namespace kaven;

struct FuzzProgram {
    FuzzProgram() {
        Settings& s = program.settings;
        s.KAlpha = 1.645f;
        s.KBeta = 1.645f;
        s.RelativeUncertainty = 0.05f;
        s.ResultsAsNda = -1;
        for (int t = 1; t <= 2; ++t) {
            s.WorkingPoint[t].Efficiency = 0.0123f;
            s.WorkingPoint[t].EtalonActivity = 41.5f;
        }
        program.Chambers = {
            {u"K1        "_s, 120, 0.0123f, u"05.03.2024 07:09"_s, 1800},
            {u"K2        "_s, 40, 0.011f, u"01.01.2000 00:00"_s, 600},
        };
    }
    QTemporaryDir folder;
    SilentOperator op;
    FakeClock clock;
    RecordingSound sound;
    DeadPort port;
    Program program{QDir(folder.path()), op, clock, sound, port};
};

}  // namespace

KAVEN_FUZZ_ENTRY {
    static FuzzProgram fixture;
    Program& p = fixture.program;
    // Laid into the tables as loading a results file does; the file itself
    // stays out of it, since every read of a file costs more than the rest.
    const ResultsFileContent content = DecodeResultsFile(fuzz::Bytes(data, size));
    if (!content.hasRowCount) {
        return 0;
    }
    const int rows = content.rowCount;
    for (int t = 1; t <= 2; ++t) {
        RunTable& table = p.Tables[t];
        table.Create(rows);
        for (int r = 1; r <= rows; ++r) {
            const QStringList& columns = content.rows[t][r - 1];
            table.MarkRowKind(r, columns[0]);
            for (int c = Code; c < RunTable::kColumns; ++c) {
                table.SetCell(r, c, columns[c - 1]);
            }
        }
    }
    EvaluateTables(p);
    KAVEN_FUZZ_CHECK(p.Tables[1].RowCount() == rows && p.Tables[2].RowCount() == rows);
    const ResultsFileContent saved = DecodeResultsFile(EncodeResultsFile(p.Tables));
    KAVEN_FUZZ_CHECK(saved.rowCount == rows && !saved.damaged());
    return 0;
}

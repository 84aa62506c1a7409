// Results files of both layouts: any bytes give rowCount rows of 25 columns
// per track, and tables holding what was read save to a file that reads back
// the same texts.
#include "FuzzSupport.h"
#include "base/Cp1250.h"
#include "runs/ResultsFile.h"

KAVEN_FUZZ_ENTRY {
    using namespace kaven;
    const ResultsFileContent content = DecodeResultsFile(fuzz::Bytes(data, size));
    KAVEN_FUZZ_CHECK(content.rowCount >= 1 && content.rowCount <= RunTable::kMaxRows);
    KAVEN_FUZZ_CHECK(content.hasRowCount || content.declaredRows == 0);
    PerTrack<RunTable> tables{RunTable(1), RunTable(2)};
    for (int t = 1; t <= 2; ++t) {
        KAVEN_FUZZ_CHECK(content.rows[t].size() == content.rowCount);
        tables[t].Create(content.rowCount);
        for (int r = 1; r <= content.rowCount; ++r) {
            const QStringList& columns = content.rows[t][r - 1];
            KAVEN_FUZZ_CHECK(columns.size() == RunTable::kColumns - 1);
            KAVEN_FUZZ_CHECK(content.currentLayout || columns[1].isEmpty());
            for (int c = Code; c < RunTable::kColumns; ++c) {
                tables[t].SetCell(r, c, columns[c - 1]);
            }
        }
    }

    const ResultsFileContent again = DecodeResultsFile(EncodeResultsFile(tables));
    KAVEN_FUZZ_CHECK(again.currentLayout && !again.damaged());
    KAVEN_FUZZ_CHECK(again.declaredRows == content.rowCount);
    for (int t = 1; t <= 2; ++t) {
        for (int r = 0; r < content.rowCount; ++r) {
            for (int c = 0; c < RunTable::kColumns - 1; ++c) {
                // A CR inside a cell would end its line, so it is saved as a blank.
                QString expected = content.rows[t][r][c];
                expected.replace(u'\r', u' ');
                // A UTF-8 file may hold what the code page cannot; such a
                // file is never saved over, since that would become "?".
                const QString kept = FromCp1250(ToCp1250(expected));
                KAVEN_FUZZ_CHECK(content.charactersOutsideCodePage || kept == expected);
                KAVEN_FUZZ_CHECK(again.rows[t][r][c] == kept);
            }
        }
    }
    return 0;
}

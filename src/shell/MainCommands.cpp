/*
 * Carries out the new, load, save and stop commands on the shared Program state; questions and
 * captions go through p.Op, so no window class is touched here. Loading and saving return at the
 * first refusal or failure, so they set the caption and the current file path only once the file
 * work has succeeded. Both new-table commands get their row count from AskForRows, which also
 * stores it in the settings, and then move the current cell back to the top.
 */
#include "shell/MainCommands.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/RunTable.h"
#include "app/SettingsFile.h"
#include "app/Sound.h"
#include "base/NumberFormat.h"
#include "base/Rounding.h"
#include "base/TextNumbers.h"
#include "link/InstrumentLink.h"
#include "runs/ResultsFile.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

const QString kResultsFilter = u"výsledky měření (*.rad)|*.rad|Všechny soubory (*.*)|*.*"_s;

// Whether the current column of either table holds anything.
bool TablesHoldData(const Program& p) {
    for (int t = 1; t <= 2; ++t) {
        const RunTable& table = p.Tables[t];
        // A current column below 1 is read as column 1, so the search stays off column 0.
        const int column = std::max(1, table.CurrentColumn());
        for (int row = 1; row <= table.RowCount(); ++row) {
            if (!table.Cell(row, column).isEmpty()) {
                return true;
            }
        }
    }
    return false;
}

// Cancel covers a refused warning, a dismissed box and an emptied field. Zero is an answer that
// LeadingNumber reads as 0. Count is everything else, including a negative number, which leaves
// the stored row count as it was.
enum class RowAnswer { Cancel, Zero, Count };

// The confirmation and the row-count question both new-table commands share.
RowAnswer AskForRows(Program& p) {
    if (TablesHoldData(p) &&
        !p.Op.AskYesNo(MessageIcon::Question, u"Pozor"_s,
                       u"Chcete zrušit data v tabulkách tras 1 a 2 ?"_s, false)) {
        return RowAnswer::Cancel;
    }
    // The path is dropped as soon as the warning is passed, so it stays empty even when the row
    // question is then cancelled.
    p.ResultsFilePath.clear();
    const auto answer = p.Op.InputBox(u"Volba počtu volných řádek"_s,
                                      u"Počet řádek pro TRASY č.1 a č.2"_s,
                                      FormatNumber(p.settings.RowCount, u"###0"));
    if (!answer || answer->isEmpty()) {
        return RowAnswer::Cancel;
    }
    const double rows = LeadingNumber(*answer);
    if (rows == 0) {
        return RowAnswer::Zero;
    }
    if (rows > 0) {
        // RowCount is a 16-bit field, so the value is capped before the cast: 40000 is stored as
        // 32767, and so is a number for which ToInt32 gives no result.
        const auto rounded = ToInt32(rows);
        p.settings.RowCount =
            static_cast<std::int16_t>(rounded ? std::min(*rounded, 32767) : 32767);
    }
    return RowAnswer::Count;
}

void AfterNewTables(Program& p, bool newCaption) {
    for (int t = 1; t <= 2; ++t) {
        p.Tables[t].SetCurrentCell(1, 1);
    }
    if (newCaption) {
        p.Op.SetCaption(u"KAVEN "_s);
    }
}

}  // namespace

void NewTablesFromToolbar(Program& p) {
    // Here an answer of 0 ends the command just like a cancel; only the menu variant acts on it.
    if (AskForRows(p) != RowAnswer::Count) {
        return;
    }
    ResetTables(p, p.settings.RowCount);
    AfterNewTables(p, true);
    SaveSettings(p);
}

void NewTablesFromMenu(Program& p) {
    const RowAnswer answer = AskForRows(p);
    if (answer == RowAnswer::Cancel) {
        return;
    }
    if (answer == RowAnswer::Zero) {
        for (int t = 1; t <= 2; ++t) {
            RunTable& table = p.Tables[t];
            const int row = table.CurrentRow();
            // The loop stops at N2, so N3 keeps its text. HasRow in the condition leaves a table
            // alone when its current row does not exist.
            for (int column = Code; column <= N2 && table.HasRow(row); ++column) {
                table.SetCell(row, column, QString());
                table.SetColors(row, column, kWhite, table.CellAt(row, column).fore);
            }
        }
        AfterNewTables(p, false);
        return;
    }
    // Column 25 and the text colours survive this variant.
    PerTrack<QStringList> kept;
    // Both copies must be taken before ResetTables rebuilds the tables. Table row r is kept at
    // index r - 1.
    PerTrack<QList<QList<Rgb>>> fore;
    for (int t = 1; t <= 2; ++t) {
        const RunTable& table = p.Tables[t];
        for (int row = 1; row <= table.RowCount(); ++row) {
            kept[t].append(table.Cell(row, N3));
            QList<Rgb> colours;
            // Starting at column 0 keeps the list index equal to the column number, which the
            // restoring loop relies on.
            for (int column = 0; column < RunTable::kColumns; ++column) {
                colours.append(table.CellAt(row, column).fore);
            }
            fore[t].append(colours);
        }
    }
    ResetTables(p, p.settings.RowCount);
    for (int t = 1; t <= 2; ++t) {
        RunTable& table = p.Tables[t];
        // The shorter of the old and new tables sets the limit: going from 10 rows to 6 restores
        // 6, going from 6 to 10 leaves rows 7 to 10 as ResetTables made them.
        for (int row = 1; row <= table.RowCount() && row <= kept[t].size(); ++row) {
            table.SetCell(row, N3, kept[t][row - 1]);
            for (int column = Code; column < RunTable::kColumns; ++column) {
                table.SetColors(row, column, kWhite, fore[t][row - 1][column]);
            }
        }
    }
    AfterNewTables(p, true);
}

void LoadResults(Program& p, bool fromToolbar) {
    const QString path = p.Op.ChooseFileToOpen(u"Načtení dat programu a výsledků měření"_s,
                                               p.HomeFile(u"DATA"_s), kResultsFilter, QString());
    if (path.isEmpty()) {
        return;
    }
    if (!LoadResultsFile(p, path)) {
        return;
    }
    p.Op.SetCaption(u"KAVEN  ["_s + path.toUpper() + u']');
    // Upper case is for the caption only; the stored path keeps its spelling.
    if (fromToolbar) {
        p.ResultsFilePath = path;
    }
}

void SaveResults(Program& p, bool fromToolbar) {
    const QString path = p.Op.ChooseFileToSave(u"Uložení dat programu a výsledků měření"_s,
                                               p.HomeFile(u"DATA"_s), kResultsFilter, QString());
    // A file the tables could not hold whole is refused before anything is asked.
    if (path.isEmpty() || SaveWouldDestroy(p, path)) {
        return;
    }
    if (QFileInfo::exists(path) &&
        !p.Op.AskYesNo(MessageIcon::Question, u"Pozor ..."_s,
                       u"Soubor s tímto jménem již existuje. Chcete jej přepsat ?"_s, false)) {
        return;
    }
    if (!SaveResultsFile(p, path)) {
        return;
    }
    p.Op.SetCaption(u"KAVEN  ["_s + path.toUpper() + u']');
    if (fromToolbar) {
        p.ResultsFilePath = path;
    }
}

QString ResultsFileToOpen(const QStringList& arguments) {
    // Index 0 is the program's own name. The first match wins, and a final "--open" with nothing
    // after it is passed over.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--open" && i + 1 < arguments.size()) {
            return arguments[i + 1];
        }
        if (arguments[i].startsWith(u"--open=")) {
            return arguments[i].mid(7);
        }
    }
    return {};
}

void OpenResultsAtStart(Program& p, const QString& path) {
    // A relative path is resolved against the working directory, so the stored path still holds if
    // that directory changes later.
    const QString file = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!LoadResultsFile(p, file)) {
        return;
    }
    p.Op.SetCaption(u"KAVEN  ["_s + file.toUpper() + u']');
    p.ResultsFilePath = file;
}

void StopFromMenu(Program& p) {
    SendStop(p);
    if (p.WaveDeviceCount > 0) {
        p.Audio.Play(p.HomeFile(u"zvuky/hejty.wav"_s), true);
    }
}

}  // namespace kaven

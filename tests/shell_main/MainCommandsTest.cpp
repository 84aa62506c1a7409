/*
 * Drives the commands that empty, save and load the two run tables, with the operator's part
 * played by queued answers. A test queues typed texts, yes or no answers and file choices before
 * it runs a command, then reads the recorded prompts and boxes, the table cells and the files on
 * disk. ResultsFilePath is the state that links the commands: the toolbar forms of load and save
 * set it, the menu forms leave it alone, and agreeing to drop the table data clears it.
 */
#include "shell/MainCommands.h"

#include "ResultsFileBuilder.h"
#include "TestProgram.h"
#include "app/RunTable.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "runs/ResultsFile.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

class MainCommands : public testing::Test {
protected:
    void SetUp() override { QDir(p.folder.path()).mkpath(u"DATA"_s); }
    // Row 2 of both tables gets one cell of each sort the commands treat differently: a code, a
    // value in N3, and a coloured Volume cell. A results file is set too, so a test can see
    // whether it is forgotten.
    void Fill() {
        for (int t = 1; t <= 2; ++t) {
            p->Tables[t].SetCell(2, Code, u"VZO"_s);
            p->Tables[t].MarkRowKind(2, u"VZO");
            p->Tables[t].SetCell(2, N3, u"77"_s);
            p->Tables[t].SetColors(2, Volume, Rgb{255, 150, 255}, Rgb{200, 0, 0});
        }
        p->ResultsFilePath = p.File(u"DATA/a.RAD"_s);
    }
    TestProgram p;
};

TEST_F(MainCommands, NewTablesAnswers) {
    struct Case {
        const char16_t* answer;
        int rows;
        bool warning;
    };
    // 25 is cut to 20 with a box, 7.6 and -3 both end as 8 without one, and 3 is taken as it is.
    // The case with 3 must stay last, because the saved row count is compared with it after the
    // loop.
    const Case cases[] = {{u"25", 20, true}, {u"7.6", 8, false}, {u"-3", 8, false}, {u"3", 3, false}};
    for (const Case& c : cases) {
        // Boxes are counted per case, while the prompts pile up and are read through last().
        p.op.boxes.clear();
        p.op.TypeNext(QString::fromUtf16(c.answer));
        NewTablesFromToolbar(*p);
        EXPECT_EQ(p->Tables[1].RowCount(), c.rows) << QString::fromUtf16(c.answer).toStdString();
        EXPECT_EQ(p->Tables[2].RowCount(), c.rows);
        EXPECT_EQ(p.op.boxes.size(), c.warning ? 1 : 0);  // empty tables ask nothing
        EXPECT_EQ(p.op.caption, u"KAVEN "_s);
    }
    EXPECT_EQ(p.op.prompts.last().title, u"Počet řádek pro TRASY č.1 a č.2"_s);
    EXPECT_EQ(p.op.prompts.last().prompt, u"Volba počtu volných řádek"_s);
    EXPECT_EQ(p.op.prompts.last().defaultText, u"8"_s);
    // the toolbar's command saves the new count
    EXPECT_EQ(DecodeSettings(ReadWholeFile(p.File(u"kaven.cfg"_s)).bytes).RowCount, 3);
}

TEST_F(MainCommands, NewTablesAskFirstWhenTheTablesHoldData) {
    Fill();
    p->Tables[1].SetCurrentCell(1, Code);
    p.op.AnswerNext(false);
    NewTablesFromToolbar(*p);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, u"Chcete zrušit data v tabulkách tras 1 a 2 ?"_s);
    EXPECT_EQ(p.op.boxes[0].title, u"Pozor"_s);
    EXPECT_EQ(p->Tables[1].Cell(2, Code), u"VZO"_s);
    EXPECT_FALSE(p->ResultsFilePath.isEmpty());

    p.op.AnswerNext(true);
    p.op.TypeNext(std::nullopt);  // the row count cancelled: tables kept, no results file
    NewTablesFromToolbar(*p);
    EXPECT_EQ(p->Tables[1].Cell(2, Code), u"VZO"_s);
    EXPECT_TRUE(p->ResultsFilePath.isEmpty());

    p.op.AnswerNext(true);
    p.op.TypeNext(u"0"_s);  // zero from the toolbar: nothing more
    NewTablesFromToolbar(*p);
    EXPECT_EQ(p->Tables[1].Cell(2, Code), u"VZO"_s);
}

TEST_F(MainCommands, TheMenuVariantKeepsColumn25AndTextColoursAndSavesNothing) {
    Fill();
    p.op.AnswerNext(true);
    p.op.TypeNext(u"10"_s);
    NewTablesFromMenu(*p);
    EXPECT_EQ(p->Tables[1].Cell(2, Code), QString());
    // The code is emptied but N3 keeps its 77. In the coloured cell only the background goes back
    // to white, and the text colour stays.
    EXPECT_EQ(p->Tables[1].Cell(2, N3), u"77"_s);
    EXPECT_EQ(p->Tables[2].CellAt(2, Volume).back, kWhite);
    EXPECT_EQ(p->Tables[2].CellAt(2, Volume).fore, (Rgb{200, 0, 0}));
    EXPECT_FALSE(QFileInfo::exists(p.File(u"kaven.cfg"_s)));

    Fill();
    p->Tables[1].SetCurrentCell(2, Code);
    p->Tables[2].SetCurrentCell(2, Code);
    p.op.AnswerNext(true);
    p.op.TypeNext(u"0"_s);  // zero from the menu: only the current rows emptied
    NewTablesFromMenu(*p);
    EXPECT_EQ(p->Tables[1].Cell(2, Code), QString());
    EXPECT_EQ(p->Tables[1].Cell(2, N3), u"77"_s);
    // The tables keep the 10 rows given by the first command, as a zero does not resize them.
    EXPECT_EQ(p->Tables[1].RowCount(), 10);
}

TEST_F(MainCommands, SavingOverAFileAsksAndTheToolbarNamesTheResultsFile) {
    const QString path = p.File(u"DATA/serie.rad"_s);
    // The write returns something that tests as false on success, so ASSERT_FALSE means the file
    // is there.
    ASSERT_FALSE(WriteFileAtomically(path, "old"));
    p.op.ChooseNext(path);
    p.op.AnswerNext(false);
    // The second argument tells the toolbar's command (true), which makes the chosen file the
    // results file, from the menu's (false).
    SaveResults(*p, true);
    EXPECT_EQ(ReadWholeFile(path).bytes, "old");
    EXPECT_TRUE(p.op.caption.isEmpty());
    EXPECT_TRUE(p->ResultsFilePath.isEmpty());
    ASSERT_EQ(p.op.fileChoices.size(), 1);
    EXPECT_TRUE(p.op.fileChoices[0].save);
    EXPECT_EQ(p.op.fileChoices[0].title, u"Uložení dat programu a výsledků měření"_s);
    EXPECT_EQ(p.op.fileChoices[0].filter, u"výsledky měření (*.rad)|*.rad|Všechny soubory (*.*)|*.*"_s);

    p->Tables[1].SetCell(1, SampleNo, u"S-1"_s);
    p.op.ChooseNext(path);
    p.op.AnswerNext(true);
    SaveResults(*p, true);
    // The caption shows the path in capitals, but the stored path keeps its own case.
    EXPECT_EQ(p.op.caption, u"KAVEN  ["_s + path.toUpper() + u']');
    EXPECT_EQ(p->ResultsFilePath, path);

    // Both the cell and the path are emptied first, so that what is found after loading can only
    // come from the load.
    p->Tables[1].SetCell(1, SampleNo, QString());
    p->ResultsFilePath.clear();
    p.op.ChooseNext(path);
    LoadResults(*p, false);  // the menu's load leaves the results file alone
    EXPECT_EQ(p->Tables[1].Cell(1, SampleNo), u"S-1"_s);
    EXPECT_TRUE(p->ResultsFilePath.isEmpty());
    p.op.ChooseNext(QString());  // cancelled: nothing
    LoadResults(*p, true);
    EXPECT_TRUE(p->ResultsFilePath.isEmpty());
}

TEST_F(MainCommands, AFileWithMoreRowsThanTheTablesIsNotSavedOver) {
    // Builds a file that declares 25 rows for each table, with a heading line before each block.
    // The tables stop at 20 rows, so writing them back over this file would lose rows 21 to 25.
    QStringList lines = {u"NEW"_s, u" 25 "_s, u"h"_s};
    for (int t = 1; t <= 2; ++t) {
        for (int r = 1; r <= 25; ++r) {
            lines.append(u"VZO\t%1-%2\t"_s.arg(t).arg(r));
        }
        if (t == 1) {
            lines.append(u"h"_s);
        }
    }
    const QByteArray file = ResultsFileBuilder::Lines(lines);
    const QString path = p.File(u"DATA/dlouhy.rad"_s);
    ASSERT_FALSE(WriteFileAtomically(path, file));
    p.op.ChooseNext(path);
    LoadResults(*p, true);
    ASSERT_EQ(p->ResultsFilePath, path);

    p.op.boxes.clear();
    p.op.ChooseNext(path);
    SaveResults(*p, false);  // F2 onto the same file
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_FALSE(p.op.boxes[0].question);  // refused before any overwrite question
    EXPECT_TRUE(p.op.boxes[0].text.contains(path));
    // The bytes must match the original exactly, which shows that the refusal comes before
    // anything is written.
    EXPECT_EQ(ReadWholeFile(path).bytes, file);

    // a short file opened from the menu leaves the long one the runs' file,
    // and still not to be saved over
    const QString shortFile = p.File(u"DATA/jiny.rad"_s);
    ASSERT_TRUE(SaveResultsFile(*p, shortFile));
    p.op.ChooseNext(shortFile);
    LoadResults(*p, false);
    ASSERT_EQ(p->ResultsFilePath, path);
    // The refusal belongs to the long file and not to what the tables hold now: they were just
    // loaded from the short file, and saving to the long path is still turned down.
    EXPECT_FALSE(SaveResultsFile(*p, p->ResultsFilePath));
    EXPECT_EQ(ReadWholeFile(path).bytes, file);

    const QString other = p.File(u"DATA/kratky.rad"_s);
    p.op.ChooseNext(other);
    SaveResults(*p, true);
    EXPECT_EQ(p->ResultsFilePath, other);
    // Under another name the save goes through, and the new file declares the 20 rows the tables
    // really have.
    EXPECT_EQ(DecodeResultsFile(ReadWholeFile(other).bytes).declaredRows, 20);
}

}  // namespace
}  // namespace kaven

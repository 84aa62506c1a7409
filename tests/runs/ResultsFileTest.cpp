/*
 * Saves and loads results files in a test folder and compares their bytes with the table cells,
 * message boxes and window caption. A file holds a layout line, a row count and, for each of two
 * tracks, a header line and its rows; fields end in TAB and lines in CR LF. Several tests save
 * from one program and load into another, so nothing left over in the first can hide a loss.
 * Others write bytes by hand to reach short, older, oversized or damaged input. A file that did
 * not fit the tables is remembered by its path, and saving over it is refused.
 */
#include "runs/ResultsFile.h"

#include "../evaluation/QStringPrinter.h"
#include "ResultsFileBuilder.h"
#include "TestProgram.h"
#include "base/Cp1250.h"
#include "base/FileIo.h"
#include "evaluation/TableEvaluation.h"

#include <QFile>
#include <QLocale>

#include <random>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Splitting text that ends in CR LF yields one empty piece after the last line end. Taking it off
// leaves just the file's lines, so their number can be compared directly. EXPECT is used because
// ASSERT returns without a value and would not compile in a function that returns a list.
QStringList Lines(const QByteArray& bytes) {
    QStringList lines = FromCp1250(bytes).split(u"\r\n"_s);
    EXPECT_EQ(lines.takeLast(), QString());  // the last line is ended too
    return lines;
}

// Path, Write and Read share one default name, so a test that names no file stays on the same file
// throughout. GoogleTest builds a new fixture object for each test, so tables and recorded boxes
// do not carry over.
struct ResultsFile : ::testing::Test {
    TestProgram t;
    QString Path(const QString& name = u"vysledky.rad"_s) const { return t.File(name); }
    // A failed write gives a value that converts to true, hence ASSERT_FALSE. On failure it leaves
    // this function only, not the test that called it.
    void Write(const QByteArray& bytes, const QString& name = u"vysledky.rad"_s) {
        ASSERT_FALSE(WriteFileAtomically(Path(name), bytes));
    }
    QByteArray Read(const QString& name = u"vysledky.rad"_s) const {
        return ReadWholeFile(Path(name)).bytes;
    }
    // Three kinds of row: one with both its first and its last column filled, a short one below
    // it, and the last row of track 2. Rows not named here stay empty, which the line and colour
    // checks rely on. The blanks that pad the chamber have to survive saving and loading.
    void FillSomeRows() {
        ResultsFileBuilder(t->Tables)
            .Row(1, 1,
                 {{Code, u"VZO"_s},
                  {SampleNo, u"Voda č. 1"_s},
                  {Chamber, u"K1        "_s},
                  {Volume, u"0,5"_s},
                  {N3, u"123"_s}})
            .Row(1, 2, {{Code, u"PRB"_s}, {TimeRepeats, u"600"_s}})
            .Row(2, 10, {{Code, u"SPE"_s}, {Description, u"spektrum.sp2"_s}});
    }
};

// 24 lines are the layout line, the row count and, for each track, one header and 10 rows: 2 + 2 *
// 11.
TEST_F(ResultsFile, TenRowsGive24LinesOf25Tabs) {
    FillSomeRows();
    ASSERT_TRUE(SaveResultsFile(*t, Path()));
    EXPECT_EQ(t.op.caption, u"KAVEN  ["_s + Path() + u']');
    EXPECT_FALSE(t.op.busy);
    const QStringList lines = Lines(Read());
    ASSERT_EQ(lines.size(), 24);
    EXPECT_EQ(lines[0], u"NEW"_s);
    EXPECT_EQ(lines[1], u" 10 "_s);
    // Each cell is followed by its own TAB, the last one too, so 25 columns give 25 TABs and the
    // line ends in one.
    for (int i = 2; i < 24; ++i) {
        EXPECT_EQ(lines[i].count(u'\t'), 25) << i;
        EXPECT_TRUE(lines[i].endsWith(u'\t'));
    }
    EXPECT_TRUE(lines[2].startsWith(u"Kód\tč. vzorku\tKomora\t"_s));
    // Six TABs end Code to Volume, 18 stand for the empty columns 7 to 24, and the last one ends
    // N3 in column 25: 6 + 18 + 1 = 25.
    EXPECT_EQ(lines[3],
              u"VZO\tVoda č. 1\tK1        \t\t\t0,5\t"_s + QString(18, u'\t') + u"123\t"_s);
    // Row 3 of track 1 has no content but is still written. Rows are found by their position in
    // the file, so leaving one out would move those below it up.
    EXPECT_EQ(lines[5], QString(25, u'\t'));
    // Track 2 starts at index 13, after the two opening lines, one header and 10 rows. Its row 10
    // is then index 23, the last line.
    EXPECT_TRUE(lines[13].startsWith(u"Kód\t"_s));
    EXPECT_TRUE(lines[23].startsWith(u"SPE\t\t\tspektrum.sp2\t"_s));
    // The file is CP1250: "č" is one byte.
    EXPECT_TRUE(Read().contains("Voda \xE8. 1"));
}

TEST_F(ResultsFile, LoadingBackGivesTheCellsAndColoursByKind) {
    FillSomeRows();
    ASSERT_TRUE(SaveResultsFile(*t, Path()));
    TestProgram other;
    // Has to be set before the load. Row 4 is empty in the file, and the checks at the end look at
    // what the load leaves of both colours. The first value is the background, the second the text
    // colour.
    other->Tables[1].SetColors(4, Volume, {9, 9, 9}, {1, 2, 3});
    ASSERT_TRUE(LoadResultsFile(*other, Path()));
    EXPECT_TRUE(other.op.boxes.isEmpty());
    EXPECT_EQ(other.op.caption, u"KAVEN  ["_s + Path() + u']');
    for (int track = 1; track <= 2; ++track) {
        ASSERT_EQ(other->Tables[track].RowCount(), 10);
        for (int row = 1; row <= 10; ++row) {
            // The row number is not among the 25 fields of a line, so it has to be right without
            // being read. The cell comparison therefore starts at Code.
            EXPECT_EQ(other->Tables[track].Cell(row, RowNo), QString::number(row));
            for (int column = Code; column < RunTable::kColumns; ++column) {
                EXPECT_EQ(other->Tables[track].Cell(row, column),
                          t->Tables[track].Cell(row, column));
            }
        }
    }
    const RunTable& one = other->Tables[1];
    // The file carries text only, so the colour has to come from the row's code. It does not cover
    // the whole row: Volume of a VZO row is coloured, Description stays white.
    EXPECT_EQ(one.CellAt(1, Volume).back, RunTable::KindColor(u"VZO"));
    EXPECT_EQ(one.CellAt(1, Description).back, kWhite);
    EXPECT_EQ(one.CellAt(2, Code).back, kWhite);  // PRB stays white
    EXPECT_EQ(other->Tables[2].CellAt(10, TimeRepeats).back, RunTable::KindColor(u"SPE"));
    // An empty row keeps its text colour and loses its background.
    EXPECT_EQ(one.CellAt(4, Volume).back, kWhite);
    EXPECT_EQ(one.CellAt(4, Volume).fore, (Rgb{1, 2, 3}));
    // The header row is not read back.
    EXPECT_EQ(one.Cell(0, Code), u"Kód"_s);
}

// Five rows in the file meet ten in the receiving program. Both tables and the setting have to
// follow the file, and the code in row 5 of track 2 shows that the last row arrives.
TEST_F(ResultsFile, TheFilesRowCountReplacesTheTables) {
    t->settings.RowCount = 5;
    ResetTables(*t, 5);
    t->Tables[2].SetCell(5, Code, u"POZ"_s);
    ASSERT_TRUE(SaveResultsFile(*t, Path()));
    TestProgram other;
    ASSERT_EQ(other->Tables[1].RowCount(), 10);
    ASSERT_TRUE(LoadResultsFile(*other, Path()));
    EXPECT_EQ(other->Tables[1].RowCount(), 5);
    EXPECT_EQ(other->Tables[2].RowCount(), 5);
    EXPECT_EQ(other->settings.RowCount, 5);
    EXPECT_EQ(other->Tables[2].Cell(5, Code), u"POZ"_s);
}

TEST_F(ResultsFile, OlderLayoutHasNoSampleNumber) {
    // Four fields and 19 more TABs put n3 behind 23 TABs, which makes it field 24, the last one of
    // this layout. Without a sample number each field after the code goes one column to the right:
    // field 2, the chamber, lands in column 3. The second row has one TAB and the last line none.
    Write(ResultsFileBuilder::Lines({
        u"OLD"_s,
        u" 2 "_s,
        u"header"_s,
        u"VZO\tK1        \tpopis\t600/3\t"_s + QString(19, u'\t') + u"n3\t"_s,
        u"POZ\tK2"_s,
        u"header"_s,
        u"\t"_s,
        u"UCI"_s,
    }));
    ASSERT_TRUE(LoadResultsFile(*t, Path()));
    const RunTable& one = t->Tables[1];
    EXPECT_EQ(one.Cell(1, Code), u"VZO"_s);
    EXPECT_TRUE(one.Cell(1, SampleNo).isEmpty());
    EXPECT_EQ(one.Cell(1, Chamber), u"K1        "_s);
    EXPECT_EQ(one.Cell(1, TimeRepeats), u"600/3"_s);
    EXPECT_EQ(one.Cell(1, N3), u"n3"_s);  // field 24 is column 25
    // A line without its final TAB keeps its last field; a line without any TAB has none.
    EXPECT_EQ(one.Cell(2, Chamber), u"K2"_s);
    EXPECT_TRUE(t->Tables[2].Cell(2, Code).isEmpty());
    // A row that breaks off after its second field still gets the colour of its code.
    EXPECT_EQ(t->Tables[1].CellAt(2, Code).back, RunTable::KindColor(u"POZ"));
}

// Each breaking character becomes one blank: the TAB gives one, CR and LF give two, so the text
// comes back as "a b  c". A TAB written as it is would push the rest of the text into TimeRepeats,
// and a line break would make more than 24 lines.
TEST_F(ResultsFile, CellsThatWouldBreakTheLinesBecomeBlanks) {
    t->Tables[1].SetCell(1, Description, u"a\tb\r\nc"_s);
    ASSERT_TRUE(SaveResultsFile(*t, Path()));
    const QStringList lines = Lines(Read());
    ASSERT_EQ(lines.size(), 24);
    TestProgram other;
    ASSERT_TRUE(LoadResultsFile(*other, Path()));
    EXPECT_EQ(other->Tables[1].Cell(1, Description), u"a b  c"_s);
    EXPECT_EQ(other->Tables[1].Cell(1, TimeRepeats), QString());
}

// A file of 25 rows per track, as older files and other tools may hold.
QByteArray TwentyFiveRows() {
    QStringList lines = {u"NEW"_s, u" 25 "_s, u"h"_s};
    for (int r = 1; r <= 25; ++r) {
        // The sample number names track and row, as in 1-20 or 2-1, so a row taken from the wrong
        // place in the file is recognised.
        lines.append(u"VZO\t1-%1\t"_s.arg(r));
    }
    lines.append(u"h"_s);
    for (int r = 1; r <= 25; ++r) {
        lines.append(u"POZ\t2-%1\t"_s.arg(r));
    }
    return ResultsFileBuilder::Lines(lines);
}

TEST_F(ResultsFile, MoreThan20RowsLoadTheFirst20AndTheFileIsNeverSavedOver) {
    const QByteArray file = TwentyFiveRows();
    Write(file);
    ASSERT_TRUE(LoadResultsFile(*t, Path()));
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_TRUE(t.op.boxes[0].text.startsWith(u"Maximální počet vzorků je 20 !\r"_s));
    EXPECT_TRUE(t.op.boxes[0].text.contains(Path()));
    EXPECT_EQ(t->settings.RowCount, 20);
    EXPECT_EQ(t->Tables[1].Cell(20, SampleNo), u"1-20"_s);
    // Track 2 has to be looked for after the file's own 25 rows, not after the 20 that are loaded.
    // Stepping by 20 would take row 21 for the header and show 1-22 here.
    EXPECT_EQ(t->Tables[2].Cell(1, SampleNo), u"2-1"_s);
    EXPECT_EQ(t->Tables[2].Cell(20, SampleNo), u"2-20"_s);

    // evaluated and saved to the same file (by another spelling of its path
    // too): refused, nothing written
    EvaluateTables(*t);
    for (const QString& samePath : {Path(), t.File(u"./vysledky.rad"_s)}) {
        // Emptied for each spelling of the path, so the checks see this one save. A refused save
        // must not put the file's name in the caption.
        t.op.boxes.clear();
        t.op.caption.clear();
        EXPECT_FALSE(SaveResultsFile(*t, samePath));
        ASSERT_EQ(t.op.boxes.size(), 1);
        const auto& box = t.op.boxes[0];
        EXPECT_EQ(box.icon, MessageIcon::Warning);
        EXPECT_TRUE(box.text.contains(samePath));
        EXPECT_TRUE(box.text.contains(u"řádky 21 až 25"_s)) << box.text.toStdString();
        EXPECT_TRUE(box.text.contains(u"pod jiným jménem"_s));
        EXPECT_EQ(Read(), file);
        EXPECT_TRUE(t.op.caption.isEmpty());
    }
    // under another name it saves
    EXPECT_TRUE(SaveResultsFile(*t, Path(u"jiny.rad"_s)));
    // 2 + 2 * 21 lines: the copy holds the 20 rows per track that were loaded, and rows 21 to 25
    // exist only in the long file.
    EXPECT_EQ(Lines(Read(u"jiny.rad"_s)).size(), 44);
    // loading a file that fits does not lift it: the runs may still save
    // into the long one
    ASSERT_TRUE(LoadResultsFile(*t, Path(u"jiny.rad"_s)));
    EXPECT_TRUE(SaveResultsFile(*t, Path(u"jiny.rad"_s)));
    EXPECT_FALSE(SaveResultsFile(*t, Path()));
    EXPECT_EQ(Read(), file);
    // the long file shortened by someone else and loaded again: it fits now
    Write(Read(u"jiny.rad"_s));
    ASSERT_TRUE(LoadResultsFile(*t, Path()));
    EXPECT_TRUE(SaveResultsFile(*t, Path()));
}

TEST_F(ResultsFile, ReaderEdges) {
    // a count of 0 or less: no header line is taken for a row
    for (const char* count : {" 0 ", " -2 "}) {
        TestProgram p;
        // Two header lines follow the count and no rows. The tables still get one row each, and it
        // has to stay empty; a reader that went on to the next line regardless would put "Kód"
        // into it.
        Write(QByteArray("NEW\r\n") + count + "\r\nKód\tx\t\r\nKód\ty\t\r\n");
        ASSERT_TRUE(LoadResultsFile(*p, Path())) << count;
        EXPECT_EQ(p->Tables[1].RowCount(), 1);
        EXPECT_TRUE(p->Tables[1].Cell(1, Code).isEmpty()) << count;
        EXPECT_TRUE(p->Tables[2].Cell(1, Code).isEmpty()) << count;
    }
    // text beyond column 25 of the current layout: reported, and the file is
    // then kept from being saved over
    {
        TestProgram p;
        // Each field after the code holds its own column number, 2 to 25, so a shift by one column
        // shows in the value itself.
        QString row = u"VZO"_s;
        for (int column = 2; column <= 25; ++column) {
            row += u'\t' + QString::number(column);
        }
        const QByteArray file = ToCp1250(u"NEW\r\n 1 \r\nh\r\n"_s + row + u"\textra\t\r\nh\r\n"_s +
                                         row + u"\t\r\n"_s);
        Write(file);
        ASSERT_TRUE(LoadResultsFile(*p, Path()));
        EXPECT_EQ(p->Tables[1].Cell(1, N3), u"25"_s);
        // The extra field stands in track 1's row only, which is why the message counts one row.
        // Track 2's row ends at column 25 and fits.
        ASSERT_EQ(p.op.boxes.size(), 1);
        EXPECT_TRUE(p.op.boxes[0].text.contains(u"za posledním sloupcem N3 (řádků s nimi: 1)"_s))
            << p.op.boxes[0].text.toStdString();
        EXPECT_FALSE(SaveResultsFile(*p, Path()));
        EXPECT_EQ(Read(), file);
        // an unknown first line over lines wider than the older layout's
        // does not shift the columns
        const QByteArray unknown =
            ToCp1250(u"OLD\r\n 1 \r\nh\r\n"_s + row + u"\textra\t\r\nh\r\n"_s);
        Write(unknown);
        p.op.boxes.clear();
        ASSERT_TRUE(LoadResultsFile(*p, Path()));
        // Read as the older layout, the 2 would stand in Chamber and SampleNo would be empty.
        EXPECT_EQ(p->Tables[1].Cell(1, SampleNo), u"2"_s);
        EXPECT_EQ(p->Tables[1].Cell(1, N3), u"25"_s);
        EXPECT_FALSE(SaveResultsFile(*p, Path()));
        EXPECT_EQ(Read(), unknown);
        // the older layout's rows are one field narrower: a field after its
        // last column is not loaded, so the file is not saved over either
        const QByteArray older = ToCp1250(u"OLD\r\n 1 \r\nh\r\nVZO"_s + QString(23, u'\t') +
                                          u"n3\tnavíc\r\nh\r\n"_s + QString(24, u'\t') + u"\r\n"_s);
        Write(older);
        p.op.boxes.clear();
        ASSERT_TRUE(LoadResultsFile(*p, Path()));
        // "VZO" and 23 TABs make n3 field 24, which this layout puts in column 25. The text after
        // it is field 25 and has no column left to go to.
        EXPECT_EQ(p->Tables[1].Cell(1, N3), u"n3"_s);
        EXPECT_TRUE(p->Tables[1].Cell(1, SampleNo).isEmpty());
        EXPECT_FALSE(SaveResultsFile(*p, Path()));
        EXPECT_EQ(Read(), older);
    }
    // lone CR line ends: read as lines, and the operator is told
    {
        TestProgram p;
        // Eight lines, each ended by CR alone. If only LF ended a line, all of this would be one
        // line and neither the row count nor a row could be found.
        Write("NEW\r 2 \rh\rVZO\tA\t\rPOZ\tB\t\rh\rSPE\tC\t\r\t\t\r");
        ASSERT_TRUE(LoadResultsFile(*p, Path()));
        EXPECT_EQ(p->Tables[1].RowCount(), 2);
        EXPECT_EQ(p->Tables[1].Cell(2, SampleNo), u"B"_s);
        EXPECT_EQ(p->Tables[2].Cell(1, Code), u"SPE"_s);
        ASSERT_EQ(p.op.boxes.size(), 1);
        // The cells have all been read, so this is information and not the warning that a refused
        // save gives.
        EXPECT_EQ(p.op.boxes[0].icon, MessageIcon::Information);
        EXPECT_TRUE(p.op.boxes[0].text.contains(u"jen znakem CR"_s));
        EXPECT_TRUE(p.op.boxes[0].text.contains(Path()));
    }
}

TEST_F(ResultsFile, AByteOrderMarkIsReadAsTheCurrentLayoutAndNeverWritten) {
    // An editor's UTF-8 file: read as UTF-8, saved in the program's code page.
    const QString row = u"VZO\tStudna č. 1\tK1        \t"_s + QString(22, u'\t');
    // The three bytes in front are the UTF-8 byte order mark. Left in the text, they would keep
    // the first line from being equal to "NEW", the mark of the current layout. The row has 3 + 22
    // = 25 TABs, a complete line, so it can be searched for as a whole in the saved file.
    Write("\xEF\xBB\xBF" + (u"NEW\r\n 1 \r\nKód\t\r\n"_s + row + u"\r\nKód\t\r\n"_s +
                            QString(25, u'\t') + u"\r\n"_s)
                               .toUtf8());
    ASSERT_TRUE(LoadResultsFile(*t, Path()));
    EXPECT_TRUE(t.op.boxes.isEmpty());
    EXPECT_EQ(t->Tables[1].Cell(1, SampleNo), u"Studna č. 1"_s);
    EXPECT_EQ(t->Tables[1].Cell(1, Chamber), u"K1        "_s);
    ASSERT_TRUE(SaveResultsFile(*t, Path()));
    // Starting with "NEW" itself means the mark was not written back.
    EXPECT_TRUE(Read().startsWith("NEW\r\n 1 \r\n"));
    EXPECT_TRUE(Read().contains(ToCp1250(row)));
    // a character the code page cannot hold would become "?": not saved over
    const QByteArray foreign = "\xEF\xBB\xBFNEW\r\n 1 \r\nh\t\r\nVZO\t\xC3\xB8\t\r\nh\t\r\n\t\r\n";
    // C3 B8 is "ø" in UTF-8, a letter CP1250 does not have. The table can show it but a saved file
    // could not hold it, so the load reports it and the save that follows is refused.
    Write(foreign);
    t.op.boxes.clear();
    ASSERT_TRUE(LoadResultsFile(*t, Path()));
    EXPECT_EQ(t->Tables[1].Cell(1, SampleNo), u"ø"_s);
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_TRUE(t.op.boxes[0].text.contains(u"CP1250"_s));
    EXPECT_FALSE(SaveResultsFile(*t, Path()));
    EXPECT_EQ(Read(), foreign);
}

TEST_F(ResultsFile, DamagedFilesLoadWhatTheyHoldAndSaySo) {
    const QString damaged =
        u"Soubor %1 je neúplný nebo poškozený, chybějící údaje zůstaly prázdné."_s;
    // loads tells whether the tables are replaced. rows is the row count of track 1 afterwards, so
    // a case that does not load keeps the 10 rows of a new program.
    struct Case {
        const char* what;
        QByteArray bytes;
        bool loads;
        int rows;
        QString box = {};  // a part of the last box; the damaged text when empty
    };
    // The row count is held to 1 to 20: 3 is taken as it stands, "abc" gives 1 and 1e9 gives 20.
    // The garbage needs its length spelled out because it begins with a zero byte, which would
    // otherwise end the string.
    const Case cases[] = {
        {"empty", QByteArray(), false, 10},
        {"first line only", "NEW\r\n", false, 10},
        {"ends inside track 1", "NEW\r\n 3 \r\nh\r\nVZO\tx\t\r\n", true, 3},
        {"no row count", "NEW\r\nabc\r\nh\r\nh\r\n", true, 1, u"(„abc“) neodpovídá"_s},
        {"a count of millions", "NEW\r\n 1e9 \r\nh\r\nVZO\tx\t\r\n", true, 20},
        {"binary garbage", QByteArray("\x00\xFF\r\n\x01\n\n\t\t\x80", 11), true, 1},
    };
    for (const Case& c : cases) {
        TestProgram p;
        // Marks the old table. The code is still there after a load that failed and gone after one
        // that went through, even where the file has no code for that row.
        p->Tables[1].SetCell(1, Code, u"UCI"_s);
        ASSERT_FALSE(WriteFileAtomically(p.File(u"x.rad"_s), c.bytes));
        EXPECT_EQ(LoadResultsFile(*p, p.File(u"x.rad"_s)), c.loads) << c.what;
        ASSERT_FALSE(p.op.boxes.isEmpty()) << c.what;
        if (c.box.isEmpty()) {
            EXPECT_EQ(p.op.boxes.back().text, damaged.arg(p.File(u"x.rad"_s))) << c.what;
        } else {
            EXPECT_TRUE(p.op.boxes.back().text.contains(c.box)) << c.what;
        }
        EXPECT_EQ(p->Tables[1].RowCount(), c.rows) << c.what;
        // Both sides are a yes or no and must agree: the mark is kept exactly when the load
        // failed, and in the next check the caption is empty exactly then.
        EXPECT_EQ(p->Tables[1].Cell(1, Code) == u"UCI"_s, !c.loads) << c.what;
        EXPECT_EQ(p.op.caption.isEmpty(), !c.loads) << c.what;
    }
    // The file breaks off after the first row of track 1. That row is kept, and track 2 still gets
    // its 3 rows, all without content.
    TestProgram p;
    ASSERT_FALSE(WriteFileAtomically(p.File(u"x.rad"_s), "NEW\r\n 3 \r\nh\r\nVZO\tx\t\r\n"));
    ASSERT_TRUE(LoadResultsFile(*p, p.File(u"x.rad"_s)));
    EXPECT_EQ(p->Tables[1].Cell(1, SampleNo), u"x"_s);
    EXPECT_TRUE(p->Tables[2].Cell(3, Code).isEmpty());
}

TEST_F(ResultsFile, AnyBytesDecodeIntoTablesOfAllowedShape) {
    FillSomeRows();
    const QByteArray valid = EncodeResultsFile(t->Tables);
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    std::mt19937 random(11929);
    // TAB and LF are listed more than once so that random input falls into many fields and lines.
    // The closing NUL of the literal is kept out of the choice by the minus 1 below.
    const char alphabet[] = "\t\t\t\r\n\n 0123456789/.,NEWVZOPOZ\x80\xFF";
    QList<QByteArray> inputs;
    // Cuts the valid file at every seventh byte, starting from nothing, so it breaks off within
    // the opening lines, within rows and within fields.
    for (qsizetype size = 0; size <= valid.size(); size += 7) {
        inputs.append(valid.left(size));
    }
    for (int i = 0; i < 300; ++i) {
        QByteArray bytes(static_cast<qsizetype>(random() % 600), '\0');
        for (char& c : bytes) {
            c = alphabet[random() % (sizeof alphabet - 1)];
        }
        inputs.append(bytes);
    }
    for (const QByteArray& bytes : inputs) {
        // These limits are what a user of the decoded content may count on for any input: 1 to 20
        // rows, the same number in both tracks, and 25 columns in a row, with short rows filled
        // up.
        const ResultsFileContent content = DecodeResultsFile(bytes);
        ASSERT_GE(content.rowCount, 1);
        ASSERT_LE(content.rowCount, 20);
        for (int track = 1; track <= 2; ++track) {
            ASSERT_EQ(content.rows[track].size(), content.rowCount);
            for (const QStringList& columns : content.rows[track]) {
                ASSERT_EQ(columns.size(), 25);
            }
        }
    }
    // The uncut file must not count as damaged; a decoder that calls any input damaged would fail
    // here.
    EXPECT_FALSE(DecodeResultsFile(valid).damaged());
}

TEST_F(ResultsFile, AFileThatCannotBeOpenedChangesNothing) {
    t->Tables[1].SetCell(1, Code, u"VZO"_s);
    // The load has to fail before it touches the program: code, row count and caption are compared
    // with their state before the call.
    EXPECT_FALSE(LoadResultsFile(*t, Path(u"missing.rad"_s)));
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_TRUE(t.op.boxes[0].text.startsWith(u"Došlo k chybě při čtení/zápisu souboru "_s +
                                              Path(u"missing.rad"_s) + u"\r("_s));
    EXPECT_EQ(t.op.boxes[0].title, u"Chyba"_s);
    EXPECT_EQ(t->Tables[1].Cell(1, Code), u"VZO"_s);
    EXPECT_EQ(t->settings.RowCount, 10);
    EXPECT_TRUE(t.op.caption.isEmpty());
}

TEST_F(ResultsFile, AFailedSaveKeepsTheOldFileAndSaysSo) {
    Write("old");
    // The missing write permission makes the save fail. The old bytes have to stay whole, and busy
    // has to be off again on this way out too.
    ASSERT_TRUE(QFile::setPermissions(Path(), QFile::ReadOwner));
    EXPECT_FALSE(SaveResultsFile(*t, Path()));
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_TRUE(t.op.boxes[0].text.startsWith(u"Došlo k chybě při čtení/zápisu souboru "_s));
    EXPECT_EQ(Read(), QByteArray("old"));
    EXPECT_TRUE(t.op.caption.isEmpty());
    EXPECT_FALSE(t.op.busy);
}

TEST_F(ResultsFile, ADecimalCommaFileEvaluatesToTheSameNumbersWithAPoint) {
    const RowCells sample = {
        {Code, u"VZO"_s},
        {BackgroundCounts, u"150/3600"_s},
        {SampleCounts, u"2400/1800"_s},
        {ParamB, u"0,46982 / 100,00"_s},
        {ParamC, u"1,01137 / 3,00"_s},
        {ParamD, u"0,30571 / 50,00"_s},
        {Volume, u"0,5"_s},
        {Efficiency, u"0,0421"_s},
    };
    t->settings.KAlpha = 1.645f;
    t->settings.KBeta = 1.645f;
    t->settings.RelativeUncertainty = 0.1f;
    // The default locale belongs to the whole process and sets the decimal sign of the results. It
    // is switched between the steps and set to C again at the end.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    ResultsFileBuilder(t->Tables).Row(1, 1, sample).Row(2, 7, sample);
    EvaluateTables(*t);
    ASSERT_TRUE(SaveResultsFile(*t, Path()));
    const QString czech = t->Tables[2].Cell(7, Nmp);
    EXPECT_TRUE(czech.contains(u','));

    QLocale::setDefault(QLocale::c());
    TestProgram point;
    // The file holds row cells and no settings. Without this copy the results would differ because
    // of the settings and not the decimal sign.
    point->settings = t->settings;
    ASSERT_TRUE(LoadResultsFile(*point, Path()));
    // The loaded inputs still have commas, such as 0,5, while the locale now uses a point. They
    // have to be read all the same, and the results loaded from the file are replaced by newly
    // written ones.
    EvaluateTables(*point);
    for (int column = Activity; column <= RelNmp; ++column) {
        QString expected = t->Tables[2].Cell(7, column);
        // Only the decimal sign may differ; the digits have to agree to the last place.
        expected.replace(u',', u'.');
        EXPECT_EQ(point->Tables[2].Cell(7, column), expected);
    }
    // And back: a file written with points evaluates the same with commas.
    ASSERT_TRUE(SaveResultsFile(*point, Path(u"tecka.rad"_s)));
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    TestProgram comma;
    comma->settings = t->settings;
    ASSERT_TRUE(LoadResultsFile(*comma, Path(u"tecka.rad"_s)));
    EvaluateTables(*comma);
    // Under the Czech locale again, the text has to equal the first result as it is, with no
    // replacing.
    EXPECT_EQ(comma->Tables[2].Cell(7, Nmp), czech);
    EXPECT_EQ(comma->Tables[1].Cell(1, Activity), t->Tables[1].Cell(1, Activity));
    QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace kaven

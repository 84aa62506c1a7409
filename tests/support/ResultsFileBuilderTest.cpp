// The results-file builder gives exactly the bytes the tests used to lay out
// by hand, so a fixture built with it is the same file.

#include "ResultsFileBuilder.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

QByteArray Tabs(int n) {
    return QByteArray(n, '\t');
}

// The header row of a track as the program writes it, in CP1250.
QByteArray Header(int track) {
    // A hex escape swallows every hex digit after it, so the literals are broken where a `d` or an
    // `a` follows; otherwise the letter would become part of the escape. The tracks differ only in
    // the space before the bracket in the two NMP headings.
    return QByteArray("K\xF3") + "d\t\xE8. vzorku\tKomora\tPopis\tt[s] / Opak\tV[l]\t\xC8" +
           "as odb\xEC" + "ru\tZa\xE8\xE1tek cirkulace\tT cir.[min]\tNp[Imp] / t[s]\t" +
           "\xDA\xE8innost[1/Bq.s]\tNv[Imp] / t[s]\t\xC8" + "as startu\t" +
           "Aktivita 222Rn [Bq/l]\tNejm.vyz.akt.[Bq/l]\tNejm.det.akt.[Bq/l]\t" +
           (track == 1 ? "NMP[Bq/l]\tRel.NMP[%]\t" : "NMP [Bq/l]\tRel.NMP [%]\t") +
           "A / t1 [den] \tB / t2 [hod]\tC / t3 [hod]\tD / t4 [hod]\tN1\tN2\tN3\t\r\n";
}

TEST(ResultsFileBuilder, ANewSeriesIsWrittenByteForByte) {
    ResultsFileBuilder file(2);
    file.Row(1, 1, {{Code, u"VZO"_s}, {SampleNo, u"Voda č. 1"_s}, {Volume, u"0,5"_s}})
        .Rows(2, 1, 2, {{Code, u"UCI"_s}})
        .Row(2, 2, {{N3, u"902"_s}});
    // Each of the 25 cells in a row is followed by a tab, the last one too. Row 1 of track 1 fills
    // columns 1, 2 and 6, hence six tabs and 19 more; N3 is the last column, so 902 comes after 1
    // + 23 tabs.
    const QByteArray expected = "NEW\r\n 2 \r\n" + Header(1) +                          //
                                "VZO\tVoda \xE8. 1\t\t\t\t0,5\t" + Tabs(19) + "\r\n" +  //
                                Tabs(25) + "\r\n" +                                     //
                                Header(2) +                                             //
                                "UCI\t" + Tabs(24) + "\r\n" +                           //
                                "UCI\t" + Tabs(23) + "902\t\r\n";
    EXPECT_EQ(file.Bytes(), expected);

    QTemporaryDir folder;
    const QString path = folder.filePath(u"serie.rad"_s);
    ASSERT_TRUE(file.Write(path));
    EXPECT_EQ(ReadWholeFile(path).bytes, expected);
    // The folder is missing and is not created, so the write fails.
    EXPECT_FALSE(file.Write(folder.filePath(u"none/serie.rad"_s)));
}

TEST(ResultsFileBuilder, FillsTheTablesOfAProgram) {
    PerTrack<RunTable> tables{RunTable(1), RunTable(2)};
    tables[1].Create(3);
    tables[2].Create(3);
    // The temporary builder writes straight into `tables`, so the cells stay after it is gone; row
    // 1 lies outside 2..3.
    ResultsFileBuilder(tables).Rows(1, 2, 3, {{Chamber, u"K1        "_s}});
    EXPECT_TRUE(tables[1].Cell(1, Chamber).isEmpty());
    EXPECT_EQ(tables[1].Cell(3, Chamber), u"K1        "_s);
    EXPECT_EQ(ResultsFileBuilder(tables).Bytes(), EncodeResultsFile(tables));
}

TEST(ResultsFileBuilder, HandLaidLinesAreCp1250EachEndedByCrLf) {
    EXPECT_EQ(ResultsFileBuilder::Lines({u"OLD"_s, u" 1 "_s, u"Kód\t"_s, u""_s}),
              QByteArray("OLD\r\n 1 \r\nK\xF3"
                         "d\t\r\n\r\n"));
    // An empty line still gets its CR LF, but no lines give no bytes.
    EXPECT_EQ(ResultsFileBuilder::Lines({}), QByteArray());
}

}  // namespace
}  // namespace kaven

/*
 * Prints the fixture's two tables to a real PDF and reads the file back to check page count, page
 * size, texts and word positions. SetUp fills the tables before each test, and Write prints the
 * chosen tracks to out.pdf in a temporary folder and hands back the path for the pdf helpers.
 * Expected positions are given in twips from the printable area's corner and converted to points,
 * the unit in which the PDF is measured.
 */
#include "printing/ResultsPrint.h"

#include "PdfText.h"
#include "PrintFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

constexpr double kMarginPoints = 18.0;  // a quarter inch
// An inch has 1440 twips and 72 points, hence twenty twips to a point.
constexpr double kPointsPerTwip = 1.0 / 20.0;

class ResultsPdf : public testing::Test {
protected:
    void SetUp() override { FillPrintedTables(tables); }

    QString Write(PrintedTracks tracks) {
        const QString path = folder.filePath(u"out.pdf"_s);
        // An empty optional means success; otherwise it holds the message shown with the failure.
        // The path is returned either way, so a failed write also shows up in the caller's page
        // checks.
        const std::optional<QString> failed = WriteResultsPdf(path, tables, kCaption, tracks);
        EXPECT_FALSE(failed) << failed.value_or(QString()).toStdString();
        return path;
    }

    const QString kCaption = u"KAVEN  [C:\\KAVEN\\DATA\\VZORKY.RAD]"_s;
    // Removed with its contents when the fixture is destroyed, so no test sees another's out.pdf.
    QTemporaryDir folder;
    PerTrack<RunTable> tables{RunTable(1), RunTable(2)};
};

TEST_F(ResultsPdf, BothTracksGiveTwoLandscapePagesAndTheCaptionOnlyOnTheFirst) {
    const QString path = Write(PrintedTracks::Both);
    ASSERT_EQ(pdf::PageCount(path), 2);
    for (int page = 1; page <= 2; ++page) {
        const QSizeF size = pdf::PageSize(path, page);
        EXPECT_NEAR(size.width(), 841.89, 1.0) << page;  // A4 across
        EXPECT_NEAR(size.height(), 595.28, 1.0) << page;
    }
    const QString first = pdf::PageText(path, 1);
    for (const QString& shown : {u"KAVEN"_s, u"VZORKY.RAD"_s, u"Trasa č.1"_s, u"č.v."_s,
                                 u"Aktivita 222Rn [Bq/l]"_s, u"A-101"_s, u"Studna Horní Ves"_s,
                                 u"12.03.2024 08:15"_s, u"Nejm.vyz.akt.[Bq/l]"_s, u"801"_s}) {
        EXPECT_TRUE(first.contains(shown)) << shown.toStdString();
    }
    const QString second = pdf::PageText(path, 2);
    for (const QString& shown : {u"Trasa č.2"_s, u"B-202"_s, u"902"_s, u"NMP [Bq/l]"_s}) {
        EXPECT_TRUE(second.contains(shown)) << shown.toStdString();
    }
    // Each page is also checked for what belongs to the other one, since a page holding both
    // tables would pass the searches above.
    for (const QString& elsewhere : {u"Trasa č.2"_s, u"B-202"_s}) {
        EXPECT_FALSE(first.contains(elsewhere)) << elsewhere.toStdString();
    }
    for (const QString& elsewhere : {u"KAVEN"_s, u"Trasa č.1"_s, u"A-101"_s}) {
        EXPECT_FALSE(second.contains(elsewhere)) << elsewhere.toStdString();
    }
    // The hidden column prints no text.
    EXPECT_FALSE(first.contains(u"HIDDEN"_s));
}

TEST_F(ResultsPdf, OneTrackIsOnePageWithTheCaptionAndThatTrack) {
    const std::pair<PrintedTracks, QString> cases[] = {
        {PrintedTracks::Track1, u"A-101"_s},
        {PrintedTracks::Track2, u"B-202"_s},
    };
    for (const auto& [tracks, sample] : cases) {
        // Both rounds write to the same path, so the second print has to replace the first: pages
        // left over from track 1 would break the page count or the text checks.
        const QString path = Write(tracks);
        ASSERT_EQ(pdf::PageCount(path), 1);
        const QString text = pdf::PageText(path, 1);
        const bool two = tracks == PrintedTracks::Track2;
        EXPECT_TRUE(text.contains(u"VZORKY.RAD"_s));
        EXPECT_TRUE(text.contains(two ? u"Trasa č.2"_s : u"Trasa č.1"_s));
        EXPECT_FALSE(text.contains(two ? u"Trasa č.1"_s : u"Trasa č.2"_s));
        EXPECT_TRUE(text.contains(sample)) << sample.toStdString();
    }
}

TEST_F(ResultsPdf, TextsStandWhereTheTwipsOfThePagePutThem) {
    const QString path = Write(PrintedTracks::Track1);
    // The printable width in twips: the page less both margins, times twenty. For A4 across that
    // is (841.89 - 36) * 20, about 16118, and the track title is expected 1500 twips short of it.
    const double pageWidthTwips = (pdf::PageSize(path, 1).width() - 2 * kMarginPoints) * 20;
    const QList<pdf::Word> words = pdf::PageWords(path, 1);
    // Returns the box of the first word equal to the text. A missing word is recorded as a failure
    // and gives an empty rectangle, so the remaining cases still run.
    const auto at = [&words](const QString& text) {
        for (const pdf::Word& word : words) {
            if (word.text == text) {
                return word.box;
            }
        }
        ADD_FAILURE() << "no word " << text.toStdString();
        return QRectF();
    };
    const auto onPage = [](double twips) { return kMarginPoints + twips * kPointsPerTwip; };
    struct Case {
        QString word;
        double left;  // twips
        double top;
    };
    // Cell texts are given as the cell's corner plus an inset of 50 twips across and 15 down.
    // "Kód" starts at 245 + 50 = 295 twips, which is 18 + 14.75 = 32.75 points from the page's
    // left edge.
    const Case cases[] = {
        {u"KAVEN"_s, 100, 100},
        {u"Trasa"_s, pageWidthTwips - 1500, 100},
        {u"Kód"_s, 245 + 50, 500 + 15},
        {u"A-101"_s, 770 + 50, 700 + 15},
        {u"1.0000E-01"_s, 245 + 50, 5400 + 15},
        {u"801"_s, 9065 + 50, 5400 + 15},
    };
    for (const Case& c : cases) {
        const QRectF box = at(c.word);
        EXPECT_NEAR(box.left(), onPage(c.left), 0.5) << c.word.toStdString();
        EXPECT_NEAR(box.top(), onPage(c.top), 1.5) << c.word.toStdString();
    }
    // A text wider than its cell is narrowed to stay inside it.
    for (const QString& part : {u"0,46982"_s, u"100,00"_s}) {
        const QRectF box = at(part);
        EXPECT_GE(box.left(), onPage(5915));
        EXPECT_LE(box.right(), onPage(5915 + 1050)) << part.toStdString();
    }
}

TEST_F(ResultsPdf, AFolderThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    // The subfolder "missing" is not created, so the file cannot be opened for writing.
    const QString path = folder.filePath(u"missing/out.pdf"_s);
    EXPECT_TRUE(WriteResultsPdf(path, tables, kCaption, PrintedTracks::Both));
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace kaven

/*
 * Fixes the plateau file format byte by byte and then the way files are loaded and saved. The
 * first tests call the encoder and decoder directly, with expected bytes laid out by hand; the
 * later ones go through the sheet, the table and real files in a temporary folder. Saving carries
 * cell texts into the table and the file, loading carries the file back into table, cells, charts
 * and counting time. Errors are checked by their exact text and by what remains loaded.
 */
#include "PlateauFixture.h"
#include "ResultsFileBuilder.h"
#include "base/FileIo.h"
#include "plateau/PlateauFile.h"

#include <QDir>
#include <QFile>

#include <bit>
#include <cstdint>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Little-endian bytes written by hand at 1-based positions.
void PutFloat(QByteArray& bytes, qsizetype position, float value) {
    // Shifting the bit pattern gives the low byte first whatever the machine's own order: 700.25,
    // 0x442F1000, becomes 00 10 2F 44. The array must already reach position + 3, as nothing here
    // makes it longer.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        bytes[position - 1 + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    }
}

void PutText(QByteArray& bytes, qsizetype position, const QByteArray& text) {
    // Writes no terminator and leaves the bytes after the text as they were.
    for (qsizetype i = 0; i < text.size(); ++i) {
        bytes[position - 1 + i] = text[i];
    }
}

PlateauTable SomeTable() {
    PlateauTable table;
    for (int row = 1; row <= 100; ++row) {
        table.Set(row, 1, static_cast<float>(300 + 9 * (row - 1)));
        // The three columns follow different rules, so swapped columns would show up. The added
        // half is exact in a float, which allows comparing with plain equality.
        table.Set(row, 2, 10.0f * static_cast<float>(row) + 0.5f);
        table.Set(row, 3, static_cast<float>(row * row));
    }
    return table;
}

// In the file's form this is 19 characters, so a date starting at 2069 ends at 2087, the last byte
// of the file.
const QDateTime kSaved(QDate(2026, 3, 14), QTime(9, 30, 5));

TEST(PlateauFileFormat, NewFileHasEveryFieldAtItsPlace) {
    const PlateauTable table = SomeTable();
    // Starts as zeros, so the places not filled below (1 to 4, 1205 to 2059, and 2064) are
    // required to be zero in a new file.
    QByteArray expected(2087, '\0');
    for (int row = 1; row <= 100; ++row) {
        PutFloat(expected, 5 + 4 * (row - 1), table.At(row, 1));
        PutFloat(expected, 405 + 4 * (row - 1), table.At(row, 2));
        PutFloat(expected, 805 + 4 * (row - 1), table.At(row, 3));
    }
    PutFloat(expected, 2060, 650.5f);
    expected[2064] = 120;  // 2065: the counting time, low byte first
    expected[2065] = 0;
    // 700.25 is 0x442F1000: its low half 00 10 at 2067, then the date.
    expected[2066] = 0x00;
    // The full float would take 2067 to 2070, but the date begins at 2069 and covers its upper
    // half. The second voltage therefore cannot be recovered from a file.
    expected[2067] = 0x10;
    PutText(expected, 2069, "14.03.2026 09.30.05");

    EXPECT_EQ(EncodePlateauFile(table, 650.5f, 120, 700.25f, kSaved, {}), expected);
}

TEST(PlateauFileFormat, OverwritingKeepsWhatTheFileNeverWrites) {
    // A filler that differs from zero tells bytes that were kept from bytes that were written as
    // zero. The old file is longer than 2087 bytes, and the result must keep its length.
    const QByteArray old(3000, '\xAB');
    const QByteArray bytes = EncodePlateauFile(SomeTable(), 650, 60, 650, kSaved, old);
    ASSERT_EQ(bytes.size(), 3000);
    EXPECT_EQ(bytes.mid(1204, 855), old.mid(1204, 855));  // 1205..2059
    EXPECT_EQ(bytes[2063], '\xAB');                       // 2064
    EXPECT_EQ(bytes.mid(2087), old.mid(2087));            // beyond the file
    // Unlike the gaps above, the first four bytes are written: they turn to zero whatever the old
    // file held.
    EXPECT_EQ(bytes.left(4), QByteArray(4, '\0'));
}

TEST(PlateauFileFormat, ReadsBackWhatItWrote) {
    const PlateauTable table = SomeTable();
    // The old content is 2500 bytes of filler, so the decoder also has to accept bytes after the
    // end of the format.
    const PlateauFileRead read = DecodePlateauFile(
        EncodePlateauFile(table, 650, 120, 700, kSaved, QByteArray(2500, '\x01')));
    EXPECT_TRUE(read.usable);
    EXPECT_TRUE(read.error.isEmpty());
    EXPECT_EQ(read.content.measureTime, 120);
    EXPECT_EQ(read.content.savedAt, u"14.03.2026 09.30.05"_s);
    for (int row = 1; row <= 100; ++row) {
        for (int column = 1; column <= 3; ++column) {
            EXPECT_EQ(read.content.table.At(row, column), table.At(row, column));
        }
    }
}

class PlateauFileIo_ : public PlateauTest {
protected:
    void SetUp() override {
        QDir(t.folder.path()).mkpath(u"PLT"_s);
        P().MeasureTime = 30;
        P().settings.Hv[1] = 650;
        P().settings.Hv[2] = 700;
    }
    QString Path(const QString& name) const { return t.File(u"PLT/"_s + name); }
    // An assertion in here ends just this helper, not the test that calls it, so a failed write is
    // followed by the test's own checks.
    void Write(const QString& name, const QByteArray& bytes) const {
        ASSERT_FALSE(WriteFileAtomically(Path(name), bytes));
    }
    // An empty reason leaves "()" at the end, which a caller can chop off to compare the beginning
    // alone.
    QString FileError(const QString& name, const QString& reason) const {
        return u"Došlo k chybě při čtení/zápisu souboru "_s + Path(name) + u"\r("_s + reason + u')';
    }
};

TEST_F(PlateauFileIo_, SavedTableLoadsBack) {
    ClearPlateau(P(), state, sheet, 1);
    ClearPlateau(P(), state, sheet, 2);
    sheet.SetCell(1, 1, u"300"_s);
    sheet.SetCell(1, 2, u"12,5"_s);  // a decimal comma counts as a point
    sheet.SetCell(2, 1, u"309"_s);
    // Text after the number is ignored, so this cell is saved as 1234.4.
    sheet.SetCell(2, 3, u"1234.4 imp"_s);
    ASSERT_TRUE(PlateauFileIo(P(), state, sheet, Path(u"a.plt"_s), kPlateauSave));
    // Saving also brings the table in memory up to date with the cells.
    EXPECT_EQ(state.Table.At(1, 2), 12.5f);

    const FileContent file = ReadWholeFile(Path(u"a.plt"_s));
    ASSERT_EQ(file.bytes.size(), kPlateauFileSize);
    EXPECT_EQ(DecodePlateauFile(file.bytes).content.table.At(2, 3), 1234.4f);
    EXPECT_EQ(DecodePlateauFile(file.bytes).content.savedAt, u"14.03.2026 09.30.00"_s);

    PlateauState loaded;
    PlateauSheet shown;
    // Changed after saving, so the 30 found at the end must have come from the file.
    P().MeasureTime = 5;
    ASSERT_TRUE(PlateauFileIo(P(), loaded, shown, Path(u"a.plt"_s), kPlateauLoad));
    EXPECT_EQ(loaded.Table.At(1, 2), 12.5f);
    // The rounding affects the display alone; the table above still holds 12.5.
    EXPECT_EQ(shown.Cell(1, 2), u"13"_s);  // "###0"
    EXPECT_EQ(shown.Cell(2, 3), u"1234"_s);
    EXPECT_EQ(shown.Cell(3, 1), u"0"_s);
    // Chart entries are indexed by row: entry 3 is 300 + 9 * 2 = 318 V, although the HV loaded for
    // that row is 0.
    EXPECT_EQ(shown.ChartOf(1).labels[3], u"318"_s);
    EXPECT_EQ(shown.ChartOf(2).values[PlateauSheet::kMeasured][2], 1234.4f);
    EXPECT_EQ(shown.ChartOf(1).title, u"14.03.2026 09.30.00"_s);
    EXPECT_EQ(shown.ChartOf(2).title, u"14.03.2026 09.30.00"_s);
    EXPECT_EQ(P().MeasureTime, 30);
    EXPECT_TRUE(t.op.boxes.isEmpty());
    EXPECT_FALSE(t.op.busy);
}

TEST_F(PlateauFileIo_, LoadingTakesAtLeastOneSecond) {
    Write(u"zero.plt"_s, EncodePlateauFile(SomeTable(), 0, 0, 0, kSaved, {}));
    ASSERT_TRUE(PlateauFileIo(P(), state, sheet, Path(u"zero.plt"_s), kPlateauLoad));
    // The file holds a counting time of 0, which loading raises to 1.
    EXPECT_EQ(P().MeasureTime, 1);
}

TEST_F(PlateauFileIo_, FilesThatAreNoWholePlateauFileAreReported) {
    const QByteArray good = EncodePlateauFile(SomeTable(), 650, 60, 650, kSaved, {});
    // Padded beyond 2087 bytes, so that it is refused for its content and not for its length.
    const QByteArray textFile =
        ResultsFileBuilder::Lines({u"NEW"_s, u" 10 "_s}).leftJustified(4000, ' ');
    QByteArray noDate = good;
    // Also 19 characters, so the size stays right and the unreadable date is the one thing wrong.
    PutText(noDate, 2069, "saved by hand......");
    struct Case {
        QString name;
        QByteArray bytes;
        QString reason;
        int rowsLoaded;  // HV rows that come through
    };
    // clang-format off
    const Case cases[] = {
        {u"short.plt"_s, good.left(1000), u"Soubor je neúplný: má 1000 z 2087 bajtů."_s, 100},
        {u"cut.plt"_s, good.left(200), u"Soubor je neúplný: má 200 z 2087 bajtů."_s, 49},
        {u"results.plt"_s, textFile, u"Soubor není soubor plata."_s, 0},
        {u"nodate.plt"_s, noDate, u"Soubor není soubor plata."_s, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        Write(c.name, c.bytes);
        // Rows left from the case before would be counted again below, so table, sheet and boxes
        // start anew.
        state = PlateauState{};
        sheet = PlateauSheet{};
        ClearPlateau(P(), state, sheet, 1);
        ClearPlateau(P(), state, sheet, 2);
        t.op.boxes.clear();
        EXPECT_FALSE(PlateauFileIo(P(), state, sheet, Path(c.name), kPlateauLoad));
        ASSERT_EQ(t.op.boxes.size(), 1);
        EXPECT_EQ(t.op.boxes[0].icon, MessageIcon::Error);
        EXPECT_EQ(t.op.boxes[0].title, u"Chyba"_s);
        EXPECT_EQ(t.op.boxes[0].text, FileError(c.name, c.reason));
        EXPECT_FALSE(t.op.busy);
        int rows = 0;
        for (int row = 1; row <= 100; ++row) {
            rows += state.Table.At(row, 1) > 0 ? 1 : 0;
        }
        EXPECT_EQ(rows, c.rowsLoaded);
        // Rows rescued from a cut file reach the cells too, while the chart title and the counting
        // time stay untouched in every case.
        EXPECT_EQ(sheet.Cell(1, 1), c.rowsLoaded > 0 ? u"300"_s : QString());
        EXPECT_TRUE(sheet.ChartOf(1).title.isEmpty());
        EXPECT_EQ(P().MeasureTime, 30);
    }
}

TEST_F(PlateauFileIo_, PlateauFileSavedOverALongerFileStillLoads) {
    // The 5000 old bytes leave a tail after the format's end; being too long must not count as
    // damage.
    Write(u"long.plt"_s,
          EncodePlateauFile(SomeTable(), 650, 60, 650, kSaved, QByteArray(5000, 'x')));
    EXPECT_TRUE(PlateauFileIo(P(), state, sheet, Path(u"long.plt"_s), kPlateauLoad));
    EXPECT_EQ(sheet.Cell(100, 1), u"1191"_s);
    EXPECT_TRUE(t.op.boxes.isEmpty());
}

TEST_F(PlateauFileIo_, FailedSaveIsReportedAndLeavesTheOldFile) {
    const QByteArray old = EncodePlateauFile(SomeTable(), 1, 1, 1, kSaved, {});
    Write(u"locked.plt"_s, old);
    QFile::setPermissions(Path(u"locked.plt"_s), QFileDevice::ReadOwner);
    EXPECT_FALSE(PlateauFileIo(P(), state, sheet, Path(u"locked.plt"_s), kPlateauSave));
    // Given back before the first assertion that could end the test, so the file does not stay
    // locked.
    QFile::setPermissions(Path(u"locked.plt"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(t.op.boxes.size(), 1);
    // The reason in brackets comes from the system and may vary, so just the part before it is
    // compared.
    EXPECT_TRUE(t.op.boxes[0].text.startsWith(FileError(u"locked.plt"_s, QString()).chopped(2)));
    EXPECT_EQ(ReadWholeFile(Path(u"locked.plt"_s)).bytes, old);
}

}  // namespace
}  // namespace kaven

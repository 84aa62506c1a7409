/*
 * Pins down the layout of the settings file and what loading and saving do with it. The record
 * tests work on bytes in memory, passing them through EncodeSettings and DecodeSettings; the file
 * tests run LoadSettings and SaveSettings on a real folder and watch the status texts, message
 * boxes and table headers. Positions in the record are counted from 1, while QByteArray counts
 * from 0.
 */
#include "app/SettingsFile.h"

#include "TestProgram.h"
#include "app/Program.h"
#include "base/BinaryRecord.h"
#include "base/FileIo.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Reading and writing fail with the same text.
const QString kError = u"Došlo k chybě při čtení/zápisu do souboru KAVEN.CFG"_s;

// Nearly every field differs from its default and from its neighbours, so a field that is swapped
// or left out shows up. The texts are padded to their full 20 and 10 characters, because they come
// back from the file padded and are compared whole.
Settings Sample() {
    Settings s;
    s.PortNumber = 3;
    s.RowCount = 20;
    s.WorkingPoint[1] = {12.5f, u"ET-001              "_s, u"01.01.2020"_s, 0.25f, 180.0f, 1.5f};
    s.WorkingPoint[2] = {8.0f, u"Etalon č. 2         "_s, u"15.6.2021 "_s, 0.125f, 90.0f, -0.5f};
    s.SpareFactor[1] = 1.25f;
    s.SpareFactor[2] = -3.0f;
    s.Hv[1] = 650.0f;
    s.Hv[2] = 720.5f;
    s.MeasureRoiLow = {10, 20};
    s.MeasureRoiHigh = {200, 210};
    s.PlateauRoiLow = {5, 5};
    s.PlateauRoiHigh = {250, 5};
    s.KAlpha = 1.645f;
    s.KBeta = 2.326f;
    s.ResultsAsNda = -1;
    s.RelativeUncertainty = 0.1f;
    return s;
}

TEST(SettingsRecord, EmptyFileLoadsTheDefaults) {
    // An empty file is a valid one: startup creates it so.
    const Settings s = DecodeSettings({});
    EXPECT_EQ(s.PortNumber, 0);
    EXPECT_EQ(s.RowCount, 10);
    for (int t = 1; t <= 2; ++t) {
        EXPECT_EQ(s.MeasureRoiLow[t], 1);
        EXPECT_EQ(s.MeasureRoiHigh[t], 255);
        EXPECT_EQ(s.PlateauRoiLow[t], 1);
        EXPECT_EQ(s.PlateauRoiHigh[t], 255);
        EXPECT_EQ(s.Hv[t], 0.0f);
        EXPECT_EQ(s.WorkingPoint[t].Efficiency, 0.0f);
        EXPECT_EQ(s.WorkingPoint[t].EtalonNumber, QString(20, u' '));
        EXPECT_EQ(s.WorkingPoint[t].EtalonRefDate, QString(10, u' '));
    }
    EXPECT_EQ(s.KAlpha, 0.0f);
    EXPECT_EQ(s.ResultsAsNda, 0);
}

TEST(SettingsRecord, FieldsLieAtTheirPositions) {
    // With no earlier record to keep, the result ends with its last field, the real at 147 to 150.
    const QByteArray bytes = EncodeSettings(Sample(), {});
    ASSERT_EQ(bytes.size(), 150);
    const BinaryRecord r(bytes);
    EXPECT_EQ(r.Int16(1), 3);
    EXPECT_EQ(r.Int16(3), 0);
    EXPECT_EQ(r.Int16(5), 20);
    // The working point of track 1 takes 46 bytes, 11 to 56 (reals of 4 bytes, texts of 20 and
    // 10). Track 2 follows at 57, so its last real lies at 53 + 46 = 99.
    EXPECT_EQ(r.Single(11), 12.5f);
    EXPECT_EQ(r.Text(15, 20), u"ET-001              "_s);
    EXPECT_EQ(r.Text(35, 10), u"01.01.2020"_s);
    EXPECT_EQ(r.Single(45), 0.25f);
    EXPECT_EQ(r.Single(49), 180.0f);
    EXPECT_EQ(r.Single(53), 1.5f);
    EXPECT_EQ(r.Single(57), 8.0f);
    // Position 61 is index 60. The letter č is stored as the single byte E8; in UTF-8 it would
    // take two and push the text past its 20 bytes.
    EXPECT_EQ(bytes.mid(60, 20), QByteArray("Etalon \xE8. 2         "));
    EXPECT_EQ(r.Single(99), -0.5f);
    EXPECT_EQ(r.Single(105), 1.25f);
    EXPECT_EQ(r.Single(109), -3.0f);
    EXPECT_EQ(r.Single(113), 650.0f);
    EXPECT_EQ(r.Single(117), 720.5f);
    // The windows are grouped by track: measuring low and high, then plateau low and high, for
    // track 1 at 121 to 128 and for track 2 at 129 to 136.
    const int rois[] = {10, 200, 5, 250, 20, 210, 5, 5};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(r.Int16(121 + 2 * i), rois[i]) << "window field " << i;
    }
    EXPECT_EQ(r.Single(137), 1.645f);
    EXPECT_EQ(r.Single(141), 2.326f);
    EXPECT_EQ(r.Int16(145), -1);
    EXPECT_EQ(r.Single(147), 0.1f);
}

TEST(SettingsRecord, SavingKeepsTheGapsAndTheTail) {
    // A filler that no field would produce by itself, and 20 bytes more than the record needs.
    const QByteArray old(170, '\x5A');
    const QByteArray bytes = EncodeSettings(Sample(), old);
    ASSERT_EQ(bytes.size(), 170);
    EXPECT_EQ(bytes.mid(6, 4), QByteArray(4, '\x5A'));    // 7..10
    EXPECT_EQ(bytes.mid(102, 2), QByteArray(2, '\x5A'));  // 103..104
    EXPECT_EQ(bytes.mid(150), QByteArray(20, '\x5A'));    // past 150
    EXPECT_EQ(bytes.mid(2, 2), QByteArray(2, '\0'));      // reserved word written as zeros
}

TEST(SettingsRecord, SaveThenLoadReturnsEveryField) {
    const Settings s = Sample();
    EXPECT_EQ(DecodeSettings(EncodeSettings(s, {})), s);
}

TEST(SettingsRecord, LoadRules) {
    struct Case {
        int port, rows, low, high;
        int expectedPort, expectedRows, expectedLow, expectedHigh;
    };
    // A port outside 0 to 16 becomes 1, and a row count outside 1 to 20 becomes 10. A window that
    // is reversed or leaves 1 to 256 is replaced as a whole: 5 to -1 gives 1 to 255, not 5 to 255.
    // The limits 0, 16, 1, 20 and 256 themselves pass.
    const Case cases[] = {
        {17, 0, 200, 100, 1, 10, 1, 255},  {-3, 21, 0, 100, 1, 10, 1, 255},
        {0, 20, 5, 5, 0, 20, 5, 5},        {16, 1, 5, -1, 16, 1, 1, 255},
        {1, -5, 1, 256, 1, 10, 1, 256},
    };
    for (const Case& c : cases) {
        BinaryRecord r;
        r.SetInt16(1, static_cast<std::int16_t>(c.port));
        r.SetInt16(5, static_cast<std::int16_t>(c.rows));
        // 129 and 131 are the measuring window of track 2.
        r.SetInt16(129, static_cast<std::int16_t>(c.low));
        r.SetInt16(131, static_cast<std::int16_t>(c.high));
        r.SetInt16(145, 7);
        const Settings s = DecodeSettings(r.Bytes());
        EXPECT_EQ(s.PortNumber, c.expectedPort) << c.port;
        EXPECT_EQ(s.RowCount, c.expectedRows) << c.rows;
        EXPECT_EQ(s.MeasureRoiLow[2], c.expectedLow) << c.low << "-" << c.high;
        EXPECT_EQ(s.MeasureRoiHigh[2], c.expectedHigh) << c.low << "-" << c.high;
        EXPECT_EQ(s.MeasureRoiLow[1], 1);  // the untouched windows stay whole
        EXPECT_EQ(s.ResultsAsNda, 7);      // kept as read; only -1 switches it on
    }
}

TEST(SettingsRecord, ShortFileLoadsWhatItHas) {
    BinaryRecord r;
    r.SetInt16(1, 2);
    r.SetInt16(5, 12);
    r.SetSingle(11, 4.5f);
    // The real at 11 needs bytes 11 to 14. A field that is not complete must not be put together
    // from what is left, and those past the end keep their defaults.
    const Settings s = DecodeSettings(r.Bytes().left(13));  // the real is cut in half
    EXPECT_EQ(s.PortNumber, 2);
    EXPECT_EQ(s.RowCount, 12);
    EXPECT_NE(s.WorkingPoint[1].EtalonActivity, 4.5f);
    EXPECT_EQ(s.Hv[1], 0.0f);
}

TEST(SettingsFile, LoadSetsHeaderAndStatus) {
    TestProgram p;
    Settings s = Sample();
    ASSERT_FALSE(WriteFileAtomically(p.File(u"kaven.cfg"_s), EncodeSettings(s, {})));
    LoadSettings(*p);
    EXPECT_EQ(p->settings, s);
    // The sample's relative uncertainty is 0.1; any value but zero turns the column's header from
    // NMP to KSN, as the second load shows with 0.
    EXPECT_EQ(p->Tables[1].Cell(0, Nmp), u"KSN [Bq/l]"_s);
    EXPECT_EQ(p->Tables[2].Cell(0, Nmp), u"KSN [Bq/l]"_s);
    EXPECT_EQ(p.op.statusTexts, QStringList{u"Nastavení načteno z KAVEN.CFG"_s});

    s.RelativeUncertainty = 0;
    ASSERT_FALSE(WriteFileAtomically(p.File(u"kaven.cfg"_s), EncodeSettings(s, {})));
    LoadSettings(*p);
    EXPECT_EQ(p->Tables[1].Cell(0, Nmp), u"NMP [Bq/l]"_s);
    EXPECT_TRUE(p.op.boxes.isEmpty());
}

TEST(SettingsFile, SaveWritesInPlaceAndReports) {
    TestProgram p;
    // Ten bytes longer than the record, to show that saving lays the fields over the existing file
    // rather than starting a new one.
    ASSERT_FALSE(WriteFileAtomically(p.File(u"kaven.cfg"_s), QByteArray(160, '\x11')));
    p->settings = Sample();
    SaveSettings(*p);
    const QByteArray bytes = ReadWholeFile(p.File(u"kaven.cfg"_s)).bytes;
    EXPECT_EQ(bytes.size(), 160);
    EXPECT_EQ(bytes.mid(6, 4), QByteArray(4, '\x11'));
    EXPECT_EQ(DecodeSettings(bytes), Sample());
    EXPECT_EQ(p.op.statusTexts, QStringList{u"Nastavení uloženo do KAVEN.CFG"_s});
}

TEST(SettingsFile, FailedSaveShowsTheBoxAndKeepsTheOldFile) {
    TestProgram p;
    const QByteArray old = EncodeSettings(Settings{}, {});
    ASSERT_FALSE(WriteFileAtomically(p.File(u"kaven.cfg"_s), old));
    // Only the file is read-only, its folder is not: the save has to respect the file's own
    // permission.
    QFile::setPermissions(p.File(u"kaven.cfg"_s), QFileDevice::ReadOwner);
    p->settings = Sample();
    SaveSettings(*p);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].title, u"Chyba"_s);
    EXPECT_EQ(p.op.boxes[0].text, kError);
    // The status line must not report a save that failed.
    EXPECT_TRUE(p.op.statusTexts.isEmpty());
    EXPECT_EQ(ReadWholeFile(p.File(u"kaven.cfg"_s)).bytes, old);
}

TEST(SettingsFile, SaveIntoAMissingFolderShowsTheBox) {
    TestProgram p;
    p->Home = QDir(p.File(u"gone"_s));
    SaveSettings(*p);
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, kError);
}

TEST(SettingsFile, UnreadableFileChangesNothing) {
    TestProgram p;
    // a folder where the file should be cannot be read as one
    ASSERT_TRUE(QDir(p.folder.path()).mkdir(u"kaven.cfg"_s));
    // Settings unlike the defaults, so that a failed load which reset them would be noticed.
    p->settings = Sample();
    LoadSettings(*p);
    EXPECT_EQ(p->settings, Sample());
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, kError);
    EXPECT_TRUE(p.op.statusTexts.isEmpty());
    // Without a space this is the header the table is born with; a load would have written "NMP
    // [Bq/l]".
    EXPECT_EQ(p->Tables[1].Cell(0, Nmp), u"NMP[Bq/l]"_s);
}

}  // namespace
}  // namespace kaven

/*
 * Checks the chamber list from its bytes up to the program: encoding and decoding of the records,
 * loading and saving komory.cfg, lookups by name, and turning names into history paths. The file
 * starts with a two-byte count followed by 40-byte records. Encoding works on top of the old
 * file's bytes, so a shrinking list leaves the file length alone and the count decides what is
 * read. Load and save tests run on a TestProgram with its own folder, whose op collects the
 * message boxes shown.
 */
#include "chambers/ChamberFile.h"

#include "../evaluation/QStringPrinter.h"
#include "TestProgram.h"
#include "base/BinaryRecord.h"
#include "base/FileIo.h"
#include "chambers/ChamberLookup.h"
#include "chambers/ChamberNames.h"

#include <QFile>

#include <random>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Pads the name to 10 and the date to 16 characters, the widths in the file, so a decoded list can
// equal the one it was encoded from.
ChamberRecord Chamber(const QString& name, float counts, float efficiency, const QString& date,
                      std::int16_t time) {
    return {FixedWidth(name, 10), counts, efficiency, FixedWidth(date, 16), time};
}

// The second record brings a name outside ASCII, a short date and negative numbers.
const ChamberList kTwo = {Chamber(u"K12"_s, 120.5f, 0.0123f, u"05.03.2024 07:09"_s, 600),
                          Chamber(u"Žár 2"_s, 7, -1.5f, u"1.1.2000"_s, -3)};

TEST(ChamberFile, RecordsLieAtTheirBytePositions) {
    // Record n starts at position 3 + 40 * (n - 1): name 10 bytes, counts 4, efficiency 4, date
    // 16, time 2, then 4 unused. The time of record 2 is thus at 43 + 34 = 77. BinaryRecord counts
    // from 1 and mid from 0, so position 13 is offset 12.
    const QByteArray bytes = EncodeChamberList(kTwo, {});
    // The unused four bytes of the last record are never written.
    ASSERT_EQ(bytes.size(), 2 + 40 + 36);
    const BinaryRecord file(bytes);
    EXPECT_EQ(file.Int16(1), 2);
    EXPECT_EQ(bytes.mid(2, 10), QByteArray("K12       "));
    EXPECT_EQ(file.Single(13), 120.5f);
    EXPECT_EQ(file.Single(17), 0.0123f);
    EXPECT_EQ(bytes.mid(20, 16), QByteArray("05.03.2024 07:09"));
    EXPECT_EQ(file.Int16(37), 600);
    EXPECT_EQ(bytes.mid(38, 4), QByteArray(4, '\0'));
    EXPECT_EQ(bytes.mid(42, 10), QByteArray("\x8E\xE1r 2     "));  // CP1250
    EXPECT_EQ(file.Int16(77), -3);
    EXPECT_EQ(DecodeChamberList(bytes).chambers, kTwo);
}

TEST(ChamberFile, ShrinkingLeavesTheOldBytesBehind) {
    QByteArray old = EncodeChamberList(kTwo, {});
    old.replace(38, 4, "ABCD");  // the unused bytes of record 1 belong to nobody
    // The new record 1 goes over the old one, while its unused bytes and the whole of record 2
    // stay.
    const QByteArray bytes = EncodeChamberList({kTwo[1]}, old);
    ASSERT_EQ(bytes.size(), old.size());
    EXPECT_EQ(bytes.mid(38, 4), QByteArray("ABCD"));
    EXPECT_EQ(bytes.mid(42), old.mid(42));
    const ChamberFileContent content = DecodeChamberList(bytes);
    EXPECT_EQ(content.chambers, ChamberList{kTwo[1]});
    // Truncated means fewer records than declared; leftover records beyond the count do not
    // matter.
    EXPECT_FALSE(content.truncated());
}

TEST(ChamberFile, AHugeCountReadsOnlyWhatTheFileHolds) {
    BinaryRecord file(EncodeChamberList(kTwo, {}));
    file.SetInt16(1, 30000);
    QByteArray bytes = file.Bytes();
    // 2 + 2 * 40 is 82, so 18 bytes of a third record remain. The bytes that resize adds have no
    // set value, and no expectation depends on them.
    bytes.resize(100);  // two whole records and a piece of a third
    const ChamberFileContent content = DecodeChamberList(bytes);
    EXPECT_EQ(content.declaredCount, 30000);
    EXPECT_EQ(content.chambers, kTwo);
    EXPECT_TRUE(content.truncated());

    // The lone byte reads as a count of 5 with no record behind it.
    EXPECT_EQ(DecodeChamberList(QByteArray("\x05")).chambers.size(), 0);
    EXPECT_EQ(DecodeChamberList({}).declaredCount, 0);
}

TEST(ChamberFile, AnyBytesDecodeWithinTheFile) {
    // A fixed seed repeats the same inputs, so a failure can be reproduced.
    std::mt19937 random(40);
    for (int i = 0; i < 500; ++i) {
        QByteArray bytes(static_cast<qsizetype>(random() % 300), '\0');
        for (char& c : bytes) {
            c = static_cast<char>(random());
        }
        const ChamberFileContent content = DecodeChamberList(bytes);
        // The last record may lack its 4 unused bytes, so the limit is (size - 2 + 4) / 40: 78
        // bytes hold two records, 77 only one.
        ASSERT_LE(content.chambers.size(), std::max<qsizetype>(0, (bytes.size() + 2) / 40));
        ASSERT_LE(content.chambers.size(), std::max(content.declaredCount, 0));
        for (const ChamberRecord& chamber : content.chambers) {
            // One byte decodes to one character, so the widths hold for random bytes too.
            ASSERT_EQ(chamber.Name.size(), 10);
            ASSERT_EQ(chamber.DeterminationDate.size(), 16);
        }
    }
}

TEST(ChamberFile, LoadingReportsEmptyMissingAndDamagedFiles) {
    struct Case {
        const char* what;
        std::optional<QByteArray> bytes;  // none: no file
        ChamberList expected;
        QString text;
    };
    BinaryRecord truncated(EncodeChamberList(kTwo, {}));
    truncated.SetInt16(1, 3);
    const ChamberList blank = {BlankChamber()};
    const QString none =
        u"Nejsou definovány žádné komory...\rKomory přidáte v okně Nastavení, tlačítkem Komory."_s;
    // Missing, empty, zero and negative counts share one message and leave one blank chamber. A
    // file that is too short keeps the records it does hold and names both numbers. The explicit
    // length 2 is needed because the zero byte would otherwise end the literal.
    const Case cases[] = {
        {"missing", std::nullopt, blank, none},
        {"empty", QByteArray(), blank, none},
        {"count 0", QByteArray(2, '\0'), blank, none},
        {"negative count", QByteArray("\xFF\xFF"), blank, none},
        {"truncated", truncated.Bytes(), kTwo,
         u"Soubor komory.cfg je neúplný: obsahuje jen 2 z 3 komor."_s},
        {"no record at all", QByteArray("\x02\x00", 2) + "K1", blank,
         u"Soubor komory.cfg je neúplný: obsahuje jen 0 z 2 komor."_s},
    };
    for (const Case& c : cases) {
        // A new program per case, so that boxes and files do not carry over.
        TestProgram t;
        if (c.bytes) {
            ASSERT_FALSE(WriteFileAtomically(t.File(u"komory.cfg"_s), *c.bytes));
        }
        LoadChamberList(*t);
        EXPECT_EQ(t->Chambers, c.expected) << c.what;
        ASSERT_EQ(t.op.boxes.size(), 1) << c.what;
        EXPECT_EQ(t.op.boxes[0].text, c.text) << c.what;
        EXPECT_EQ(t.op.boxes[0].title, u"Pozor..."_s);
        EXPECT_EQ(t.op.boxes[0].icon, MessageIcon::Error);
        EXPECT_EQ(t.op.splashCloses, 1);
        // Holds for the missing case as well: loading creates the file.
        EXPECT_TRUE(QFile::exists(t.File(u"komory.cfg"_s))) << c.what;
    }
}

TEST(ChamberFile, UnreadableFileSaysWhyAndLeavesOneBlankChamber) {
    TestProgram t;
    // A folder in place of the file makes reading fail whatever rights the user has.
    ASSERT_TRUE(QDir(t.folder.path()).mkdir(u"komory.cfg"_s));
    LoadChamberList(*t);
    ASSERT_EQ(t.op.boxes.size(), 1);
    EXPECT_TRUE(t.op.boxes[0].text.startsWith(u"Soubor komory.cfg nelze načíst ("_s));
    EXPECT_EQ(t->Chambers, ChamberList{BlankChamber()});
}

TEST(ChamberFile, SaveAndLoadRoundTripWithoutShorteningTheFile) {
    TestProgram t;
    // Saving also creates history files in this folder.
    ASSERT_TRUE(QDir(t.folder.path()).mkdir(u"UCI"_s));
    t->Chambers = kTwo;
    ASSERT_FALSE(SaveChamberList(*t));
    t->Chambers = {kTwo[0]};
    ASSERT_FALSE(SaveChamberList(*t));
    const FileContent file = ReadWholeFile(t.File(u"komory.cfg"_s));
    // Still 2 + 40 + 36 bytes, the size for two chambers, although one was saved last.
    EXPECT_EQ(file.bytes.size(), 78);
    t->Chambers.clear();
    LoadChamberList(*t);
    EXPECT_TRUE(t.op.boxes.isEmpty());
    EXPECT_EQ(t->Chambers, ChamberList{kTwo[0]});
}

TEST(ChamberFile, SavingMakesSureEveryChamberHasAnEfficiencyHistory) {
    TestProgram t;
    ASSERT_TRUE(QDir(t.folder.path()).mkdir(u"UCI"_s));
    // The blanks that pad the name are part of the file name.
    const QString existing = t.File(u"UCI/K12       .UCI"_s);
    ASSERT_FALSE(WriteFileAtomically(existing, "kept"));
    t->Chambers = {Chamber(u"K12"_s, 0, 0, {}, 0), Chamber(u"A.1"_s, 0, 0, {}, 0),
                   Chamber(u"../x"_s, 0, 0, {}, 0)};
    // The save succeeds even though "../x" gets no history file.
    ASSERT_FALSE(SaveChamberList(*t));
    EXPECT_EQ(ReadWholeFile(existing).bytes, QByteArray("kept"));
    EXPECT_TRUE(QFile::exists(t.File(u"UCI/A_1       .UCI"_s)));
    EXPECT_FALSE(QFile::exists(t.File(u"UCI/A.1       .UCI"_s)));
    // "../x" becomes "__/x" for this step, which still names another folder.
    EXPECT_EQ(QDir(t.File(u"UCI"_s)).entryList(QDir::Files).size(), 2);
}

TEST(ChamberFile, SaveFailureKeepsTheOldFile) {
    TestProgram t;
    const QString path = t.File(u"komory.cfg"_s);
    ASSERT_FALSE(WriteFileAtomically(path, EncodeChamberList(kTwo, {})));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner));
    t->Chambers = {BlankChamber()};
    EXPECT_TRUE(SaveChamberList(*t));
    // The list in memory has changed, but the file must still decode to the two old chambers.
    EXPECT_EQ(DecodeChamberList(ReadWholeFile(path).bytes).chambers, kTwo);
}

TEST(ChamberLookup, ComparesThePaddedNamesExactly) {
    // 99 is a marker: a lookup that finds nothing must leave time untouched.
    std::int16_t time = 99;
    EXPECT_EQ(FindChamberEfficiency(kTwo, u"K12       "_s), 0.0123f);
    // Names must be padded to 10 characters and match in case. Not found gives 0, the same as a
    // stored zero.
    EXPECT_EQ(FindChamberEfficiency(kTwo, u"K12"_s), 0.0f);
    EXPECT_EQ(FindChamberEfficiency(kTwo, u"k12       "_s), 0.0f);
    EXPECT_EQ(FindChamberBackground(kTwo, u"nic       "_s, time), 0.0f);
    EXPECT_EQ(time, 99);
    EXPECT_EQ(FindChamberBackground(kTwo, u"K12       "_s, time), 120.5f);
    EXPECT_EQ(time, 600);
    ChamberList twice = kTwo;
    twice.append(Chamber(u"K12"_s, 1, 1, {}, 1));
    // With duplicate names the first one wins.
    EXPECT_EQ(FindChamber(twice, u"K12       "_s), 0);
}

TEST(ChamberNames, SafeFileNameAndRefusedNames) {
    EXPECT_EQ(SafeChamberFileName(u"A.1.2     "_s), u"A_1_2     "_s);
    for (const QString& name :
         {u"../x      "_s, u"a/b       "_s, u"a\\b       "_s, u"..        "_s}) {
        EXPECT_TRUE(ChamberNameProblem(name)) << name.toStdString();
        // Both path functions give nothing for a refused name, so there is no path to open by
        // mistake.
        EXPECT_FALSE(EfficiencyHistoryPath(QDir(u"/h"_s), name));
        EXPECT_FALSE(BackgroundHistoryPath(QDir(u"/h"_s), name));
    }
    // The message quotes the name without its padding.
    EXPECT_EQ(
        *ChamberNameProblem(u"a/b       "_s),
        u"Název komory \"a/b\" nelze použít: nesmí obsahovat znaky / a \\ ani dvě tečky za sebou."_s);
    EXPECT_FALSE(ChamberNameProblem(u"A.1       "_s));
    EXPECT_EQ(EfficiencyHistoryPath(QDir(u"/h"_s), u"K12       "_s), u"/h/UCI/K12       .UCI"_s);
    // A single point is allowed and stays in this path, unlike in SafeChamberFileName.
    EXPECT_EQ(BackgroundHistoryPath(QDir(u"/h"_s), u"A.1       "_s), u"/h/POZ/A.1       .POZ"_s);
}

}  // namespace
}  // namespace kaven

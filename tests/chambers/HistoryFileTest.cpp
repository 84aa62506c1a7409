/*
 * Pins the stored bytes and the failure behaviour of the two chamber histories, efficiency under
 * UCI and background under POZ. Entries go in through the append functions and are checked both as
 * raw bytes at fixed offsets and as entries handed back by the read and decode functions. The
 * append functions and WriteFileAtomically return something that tests false on success, so
 * ASSERT_FALSE around them means the write worked. Tests that touch the disk share a fixture with
 * a fresh temporary home folder for each test.
 */
#include "chambers/HistoryFile.h"

#include "../evaluation/QStringPrinter.h"
#include "base/BinaryRecord.h"
#include "base/FileIo.h"

#include <QFile>
#include <QTemporaryDir>

#include <random>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// The trailing spaces belong to the name and reappear in the file name before the extension, so
// Uci() and Poz() have to spell them out too.
const QString kName = u"K1        "_s;

struct History : ::testing::Test {
    QTemporaryDir home;
    void SetUp() override {
        QDir(home.path()).mkdir(u"UCI"_s);
        QDir(home.path()).mkdir(u"POZ"_s);
    }
    QString Uci() const { return home.filePath(u"UCI/K1        .UCI"_s); }
    QString Poz() const { return home.filePath(u"POZ/K1        .POZ"_s); }
    // Keeps the bytes and drops the rest of the read result, so a failed read shows up only in the
    // size and content checks that follow.
    QByteArray Bytes(const QString& path) const { return ReadWholeFile(path).bytes; }
};

TEST_F(History, FirstEfficiencyEntryOfAMissingFile) {
    ASSERT_FALSE(AppendEfficiencyHistory(QDir(home.path()), kName, u"05.03.2024"_s, 0.0123f));
    const QByteArray bytes = Bytes(Uci());
    // The file consists of 128-byte records: the count at the start, the date at byte 256 and the
    // value at 17 * 128 = 2176, in the last of 18 records. BinaryRecord positions count from 1, so
    // the value at offset 2176 is read at 2177.
    ASSERT_EQ(bytes.size(), 18 * 128);
    const BinaryRecord file(bytes);
    EXPECT_EQ(file.Int16(1), 1);
    EXPECT_EQ(bytes.mid(256, 16), QByteArray("05.03.2024      "));
    EXPECT_EQ(file.Single(2177), 0.0123f);
    // Everything else is zero.
    QByteArray rest = bytes;
    rest.replace(0, 2, QByteArray(2, '\0'));
    rest.replace(256, 16, QByteArray(16, '\0'));
    rest.replace(2176, 4, QByteArray(4, '\0'));
    EXPECT_EQ(rest, QByteArray(bytes.size(), '\0'));
}

TEST_F(History, FirstBackgroundEntryAndTheSecondOfEach) {
    const QDir dir(home.path());
    ASSERT_FALSE(AppendBackgroundHistory(dir, kName, u"05.03.2024 07:09"_s, 1200, 600));
    QByteArray bytes = Bytes(Poz());
    // A background entry carries a second number, its time, at offset 21 * 128 = 2688, so the
    // first entry needs 22 records where an efficiency needs 18.
    ASSERT_EQ(bytes.size(), 22 * 128);
    EXPECT_EQ(bytes.mid(256, 16), QByteArray("05.03.2024 07:09"));
    EXPECT_EQ(BinaryRecord(bytes).Single(2177), 1200.0f);
    EXPECT_EQ(BinaryRecord(bytes).Int16(2689), 600);

    // The date field is 16 bytes wide: a longer text is cut to its first 16 characters and must
    // not spill into the bytes behind it.
    ASSERT_FALSE(AppendBackgroundHistory(dir, kName, u"06.03.2024 07:09 and more"_s, 0, 300));
    bytes = Bytes(Poz());
    // Background entries lie 24 records apart. The second date is at (2 + 24) * 128 = 26 * 128,
    // its time at (21 + 24) * 128 = 45 * 128, and the file grows from 22 to 46 records.
    ASSERT_EQ(bytes.size(), 46 * 128);
    EXPECT_EQ(BinaryRecord(bytes).Int16(1), 2);
    EXPECT_EQ(bytes.mid(26 * 128, 16), QByteArray("06.03.2024 07:09"));
    EXPECT_EQ(BinaryRecord(bytes).Int16(45 * 128 + 1), 300);

    // Efficiency entries lie 20 records apart, so the second value is at (17 + 20) * 128 = 37 *
    // 128 and the file ends after record 38.
    ASSERT_FALSE(AppendEfficiencyHistory(dir, kName, u"a"_s, 1));
    ASSERT_FALSE(AppendEfficiencyHistory(dir, kName, u"b"_s, 2));
    EXPECT_EQ(Bytes(Uci()).size(), 38 * 128);
    EXPECT_EQ(BinaryRecord(Bytes(Uci())).Single(37 * 128 + 1), 2.0f);
}

TEST_F(History, ReadingGivesTheGraphValues) {
    const QDir dir(home.path());
    // The background value is counts divided by time: 1200 / 600 = 2. A zero time gives 0 instead
    // of a division by zero, and negative counts give 0 as well, while Stored keeps the -5 from
    // the file.
    for (const auto& [counts, time] :
         {std::pair{1200.0f, std::int16_t{600}}, {1200.0f, 0}, {0.0f, 600}, {-5.0f, 10}}) {
        ASSERT_FALSE(AppendBackgroundHistory(dir, kName, u"d"_s, counts, time));
    }
    const HistoryRead background = ReadBackgroundHistory(Poz());
    EXPECT_TRUE(background.error.isEmpty());
    ASSERT_EQ(background.entries.size(), 4);
    EXPECT_EQ(background.entries[0].Value, 2.0f);
    // The padding is not trimmed on reading: the one-letter date comes back as 16 characters.
    EXPECT_EQ(background.entries[0].Date, u"d               "_s);
    EXPECT_EQ(background.entries[1].Value, 0.0f);
    EXPECT_EQ(background.entries[2].Value, 0.0f);
    EXPECT_EQ(background.entries[3].Value, 0.0f);
    EXPECT_EQ(background.entries[3].Stored, -5.0f);

    // An efficiency is not divided by anything, so 0.25 comes back unchanged; a negative one is
    // raised to 0.
    ASSERT_FALSE(AppendEfficiencyHistory(dir, kName, u"d"_s, -0.01f));
    ASSERT_FALSE(AppendEfficiencyHistory(dir, kName, u"d"_s, 0.25f));
    const HistoryRead efficiency = ReadEfficiencyHistory(Uci());
    ASSERT_EQ(efficiency.entries.size(), 2);
    EXPECT_EQ(efficiency.entries[0].Value, 0.0f);
    EXPECT_EQ(efficiency.entries[1].Value, 0.25f);
}

TEST_F(History, EmptyZeroAndMissingHistoriesHaveNoEntries) {
    // An empty file has no count to read, yet it is taken for a history without entries and not
    // for a damaged one. A missing file is treated the same way below.
    ASSERT_FALSE(WriteFileAtomically(Uci(), {}));
    EXPECT_TRUE(ReadEfficiencyHistory(Uci()).entries.isEmpty());
    EXPECT_TRUE(ReadEfficiencyHistory(Uci()).error.isEmpty());
    // Long enough for one entry, but its count is 0: the count decides, not the size.
    ASSERT_FALSE(WriteFileAtomically(Uci(), QByteArray(18 * 128, '\0')));
    EXPECT_TRUE(ReadEfficiencyHistory(Uci()).entries.isEmpty());
    EXPECT_TRUE(ReadBackgroundHistory(home.filePath(u"POZ/none.POZ"_s)).entries.isEmpty());
    EXPECT_TRUE(ReadBackgroundHistory(home.filePath(u"POZ/none.POZ"_s)).error.isEmpty());
}

TEST_F(History, AHugeCountInAShortFileReadsWhatIsThere) {
    const QDir dir(home.path());
    ASSERT_FALSE(AppendEfficiencyHistory(dir, kName, u"a"_s, 0.5f));
    ASSERT_FALSE(AppendEfficiencyHistory(dir, kName, u"b"_s, 0.75f));
    BinaryRecord file(Bytes(Uci()));
    // The count now promises far more than the two entries present, so decoding has to stop at the
    // end of the bytes as well as at the count.
    file.SetInt16(1, 30000);
    QByteArray bytes = file.Bytes();
    bytes.chop(1);  // the second entry's value loses its last record's tail only
    HistoryContent content = DecodeEfficiencyHistory(bytes);
    EXPECT_EQ(content.entries.size(), 2);
    // The second value is four bytes long and starts at 37 * 128, so three of its bytes remain and
    // the entry is dropped. The first entry ends within record 18 and is untouched.
    bytes.truncate(37 * 128 + 3);  // now its value is cut
    content = DecodeEfficiencyHistory(bytes);
    EXPECT_EQ(content.declaredCount, 30000);
    ASSERT_EQ(content.entries.size(), 1);
    EXPECT_TRUE(content.truncated());

    // Reading the same bytes from disk returns the whole entries together with the error, not one
    // instead of the other.
    ASSERT_FALSE(WriteFileAtomically(Uci(), bytes));
    const HistoryRead read = ReadEfficiencyHistory(Uci());
    EXPECT_EQ(read.entries.size(), 1);
    EXPECT_EQ(read.error, u"Soubor %1 je neúplný: obsahuje jen 1 z 30000 záznamů."_s.arg(Uci()));
    // FF 7F is 32767 in little-endian order, declared by a file that holds nothing but the count.
    EXPECT_EQ(DecodeBackgroundHistory(QByteArray("\xFF\x7F", 2)).entries.size(), 0);
}

TEST(HistoryDecoding, AnyBytesDecodeWithinTheFile) {
    // The fixed seed makes a failure repeatable, as std::mt19937 yields the same sequence
    // everywhere.
    std::mt19937 random(128);
    for (int i = 0; i < 300; ++i) {
        QByteArray bytes(static_cast<qsizetype>(random() % 12000), '\0');
        for (qsizetype k = 0; k < bytes.size(); k += 1 + static_cast<qsizetype>(random() % 64)) {
            bytes[k] = static_cast<char>(random());
        }
        for (const HistoryContent& content :
             {DecodeEfficiencyHistory(bytes), DecodeBackgroundHistory(bytes)}) {
            // A declared count can be negative, which must give no entries, hence the max with 0.
            // The next bound is deliberately loose: entries are at least 20 records apart, so
            // dividing by 16 and adding one can't be exceeded by a decoder that stays within the
            // bytes.
            ASSERT_LE(content.entries.size(), std::max(content.declaredCount, 0));
            ASSERT_LE(content.entries.size(), bytes.size() / (16 * 128) + 1);
            for (const HistoryEntry& entry : content.entries) {
                ASSERT_EQ(entry.Date.size(), 16);
            }
        }
    }
}

TEST_F(History, TheCountIsWrittenAfterTheEntry) {
    // The first argument is the count before the append. With 1 the writes describe entry 2, whose
    // date goes to 26 * 128, and the last write raises the count to 2.
    const auto writes = BackgroundAppendWrites(1, u"d"_s, 10, 20);
    ASSERT_TRUE(writes);
    ASSERT_EQ(writes->size(), 4);
    EXPECT_EQ(writes->back().offset, 0);
    EXPECT_EQ(writes->back().bytes, QByteArray("\x02\x00", 2));
    EXPECT_EQ((*writes)[0].offset, 26 * 128);
    EXPECT_EQ((*writes)[2].bytes.size(), 128);

    // An append cut off before its last write leaves the old history as it was.
    const QDir dir(home.path());
    ASSERT_FALSE(AppendBackgroundHistory(dir, kName, u"old"_s, 50, 10));
    QByteArray bytes = Bytes(Poz());
    // Stops one short to leave out the count. The old file ends at 22 * 128 and the first write
    // starts at 26 * 128, so the gap is filled with zeros first. The decoder then still sees a
    // count of 1 and gives 50 / 10 = 5.
    for (qsizetype i = 0; i + 1 < writes->size(); ++i) {
        const RecordWrite& w = (*writes)[i];
        if (w.offset > bytes.size()) {
            bytes.append(QByteArray(w.offset - bytes.size(), '\0'));
        }
        bytes.replace(w.offset, w.bytes.size(), w.bytes);
    }
    const HistoryContent content = DecodeBackgroundHistory(bytes);
    ASSERT_EQ(content.entries.size(), 1);
    EXPECT_EQ(content.entries[0].Value, 5.0f);
}

TEST_F(History, AnAppendReplacesTheFileAsOneStep) {
    // Written in place, a power cut could leave an entry half written; the
    // new history takes the old one's place whole instead (a new file), and
    // a reader holding the old one still reads it whole.
    const QDir dir(home.path());
    ASSERT_FALSE(AppendBackgroundHistory(dir, kName, u"a"_s, 50, 10));
    QFile old(Poz());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = Bytes(Poz());
#ifdef Q_OS_WIN
    // There a file that is open cannot be replaced: the append is refused
    // and says so, the history stays as it was.
    EXPECT_TRUE(AppendBackgroundHistory(dir, kName, u"b"_s, 60, 10));
    EXPECT_EQ(old.readAll(), before);
    EXPECT_EQ(Bytes(Poz()), before);
#else
    ASSERT_FALSE(AppendBackgroundHistory(dir, kName, u"b"_s, 60, 10));
    EXPECT_EQ(old.readAll(), before);
    EXPECT_EQ(DecodeBackgroundHistory(Bytes(Poz())).entries.size(), 2);
#endif
    // No temporary file may stay beside the history, whether the append went through or was
    // refused.
    EXPECT_EQ(QDir(home.filePath(u"POZ"_s)).entryList(QDir::Files).size(), 1);
}

TEST_F(History, AFullHistoryAcceptsNoEntry) {
    // The count is a signed 16-bit number, so 32767 is the largest it can hold and one more would
    // wrap below zero. A count that is already negative is refused too.
    EXPECT_FALSE(EfficiencyAppendWrites(32767, u"d"_s, 1));
    EXPECT_FALSE(BackgroundAppendWrites(-1, u"d"_s, 1, 1));
    QByteArray full(2, '\0');
    // Little-endian 32767 with no entries behind it: the append is refused on the count alone and
    // must leave these two bytes as they are.
    full[0] = '\xFF';
    full[1] = '\x7F';
    ASSERT_FALSE(WriteFileAtomically(Uci(), full));
    const auto error = AppendEfficiencyHistory(QDir(home.path()), kName, u"d"_s, 1);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, HistoryError::Overflow);
    EXPECT_EQ(Bytes(Uci()), full);

    // F0 FF reads as -16. A negative count is reported as Damaged, apart from the Overflow of a
    // full history.
    ASSERT_FALSE(WriteFileAtomically(Poz(), QByteArray("\xF0\xFF", 2)));
    const auto damaged = AppendBackgroundHistory(QDir(home.path()), kName, u"d"_s, 1, 1);
    ASSERT_TRUE(damaged);
    EXPECT_EQ(damaged->kind, HistoryError::Damaged);
    EXPECT_EQ(Bytes(Poz()).size(), 2);
}

TEST_F(History, NamesThatLeaveTheFolderOpenNoFile) {
    const QDir dir(home.path());
    // From UCI or POZ, "../escape" would land in the home folder itself, so that folder is
    // searched for stray files as well as the two below it. The backslash, a separator on Windows,
    // is refused on other platforms too.
    for (const QString& name : {u"../escape "_s, u"a/b       "_s, u"..\\x      "_s}) {
        const auto error = AppendEfficiencyHistory(dir, name, u"d"_s, 1);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, HistoryError::UnsafeName);
        EXPECT_EQ(AppendBackgroundHistory(dir, name, u"d"_s, 1, 1)->kind, HistoryError::UnsafeName);
    }
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 0);
    EXPECT_EQ(QDir(home.filePath(u"UCI"_s)).entryList(QDir::Files).size(), 0);
    EXPECT_EQ(QDir(home.filePath(u"POZ"_s)).entryList(QDir::Files).size(), 0);
}

TEST_F(History, AReadOnlyHistoryIsAFileError) {
    ASSERT_FALSE(AppendEfficiencyHistory(QDir(home.path()), kName, u"d"_s, 1));
    // Under POSIX, renaming over a file needs write permission on its folder, not on the file, so
    // replacing the history would not fail by itself here. The append has to respect the file's
    // own permission, and the old entry stays readable.
    ASSERT_TRUE(QFile::setPermissions(Uci(), QFile::ReadOwner));
    const auto error = AppendEfficiencyHistory(QDir(home.path()), kName, u"d"_s, 2);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind, HistoryError::File);
    EXPECT_FALSE(error->description.isEmpty());
    EXPECT_EQ(ReadEfficiencyHistory(Uci()).entries.size(), 1);
}

}  // namespace
}  // namespace kaven

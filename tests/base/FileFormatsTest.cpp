/*
 * Checks the lowest layer of file handling, largely against exact bytes: the CP1250 text
 * conversion, the records with fields at fixed positions, the splitting and joining of lines,
 * reading and replacing whole files, and the length of WAV sounds. Bytes spells out binary data
 * and Wav builds sound headers in a BinaryRecord, so the sound tests also rest on that class.
 * Field positions count from 1, while QByteArray's own count from 0.
 */
#include "base/BinaryRecord.h"
#include "base/Cp1250.h"
#include "base/FileIo.h"
#include "base/WavDuration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values) {
        bytes.append(static_cast<char>(v));
    }
    return bytes;
}

TEST(Cp1250, MatchesTheSystemCodePage) {
    QStringDecoder system("windows-1250");
    if (!system.isValid()) {
        GTEST_SKIP() << "this Qt build has no windows-1250 converter to compare with";
    }
    // These five bytes have no character in the code page, so converters may differ on them; the
    // round trip in the next test still includes them.
    const QList<int> unassigned = {0x81, 0x83, 0x88, 0x90, 0x98};
    for (int b = 0; b < 256; ++b) {
        if (unassigned.contains(b)) {
            continue;
        }
        const QByteArray byte(1, static_cast<char>(b));
        const QString expected = system.decode(byte);
        EXPECT_EQ(FromCp1250(byte), expected) << "byte " << b;
    }
}

TEST(Cp1250, EveryByteSurvivesAReadAndAWrite) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) {
        all.append(static_cast<char>(b));
    }
    EXPECT_EQ(ToCp1250(FromCp1250(all)), all);
}

TEST(Cp1250, CzechTextAndUnmappableCharacters) {
    EXPECT_EQ(ToCp1250(u"Účinnost"_s), Bytes({0xDA, 0xE8, 'i', 'n', 'n', 'o', 's', 't'}));
    EXPECT_EQ(ToCp1250(u"Šíř €"_s), Bytes({0x8A, 0xED, 0xF8, ' ', 0x80}));
    EXPECT_EQ(ToCp1250(u"日x"_s), QByteArray("?x"));
}

TEST(BinaryRecord, LittleEndianFieldsAtOneBasedPositions) {
    // Low byte first: 34 12 is 0x1234, FE FF is -2, and 00 00 80 3F is 0x3F800000, the float 1.0.
    // The record has 10 bytes, so two bytes from position 10 would need an eleventh.
    BinaryRecord r(Bytes({0x34, 0x12, 0xFE, 0xFF, 0x00, 0x00, 0x80, 0x3F, 0xFF, 0xFF}));
    EXPECT_EQ(r.Int16(1), 0x1234);
    EXPECT_EQ(r.Int16(3), -2);
    EXPECT_EQ(r.Single(5), 1.0f);
    EXPECT_TRUE(r.Boolean(9));
    EXPECT_TRUE(r.Covers(9, 2));
    EXPECT_FALSE(r.Covers(10, 2));
}

TEST(BinaryRecord, FieldsBeyondTheEndReadAsZeroAndBlank) {
    BinaryRecord r(Bytes({0x05}));
    EXPECT_EQ(r.Int16(1), 5);  // the missing high byte counts as zero
    EXPECT_EQ(r.Int16(40), 0);
    EXPECT_EQ(r.Single(2), 0.0f);
    EXPECT_EQ(r.Text(1, 3), u"\x05  "_s);
}

TEST(BinaryRecord, WritingTouchesOnlyTheField) {
    // The 0xAA filling shows up a write outside its field: bytes 1, 2 and 12 must keep it.
    BinaryRecord r(QByteArray(12, '\xAA'));
    r.SetInt16(3, -1);
    r.SetSingle(5, -2.0f);
    r.SetText(9, 3, u"Žabcd"_s);  // cut to its width, CP1250
    EXPECT_EQ(r.Bytes(), Bytes({0xAA, 0xAA, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0xC0, 0x8E, 'a', 'b',
                                0xAA}));
    r.SetText(9, 3, u"x"_s);
    EXPECT_EQ(r.Bytes().mid(8, 3), QByteArray("x  "));
    // Bytes 15 and 16 lie beyond the 12 present, so the record grows to 16.
    r.SetBoolean(15, false);
    EXPECT_EQ(r.Size(), 16);
    EXPECT_EQ(r.Bytes().mid(12), Bytes({0, 0, 0, 0}));  // the gap up to the field is zeros
}

TEST(TextLines, CrLfAndToleratedLf) {
    EXPECT_EQ(SplitLines("a\r\nb\nc"), (QList<QByteArray>{"a", "b", "c"}));
    // A line end closes a line and does not open another, so two of them give two lines, not
    // three.
    EXPECT_EQ(SplitLines("a\r\n\r\n"), (QList<QByteArray>{"a", ""}));
    EXPECT_TRUE(SplitLines("").isEmpty());
    EXPECT_EQ(JoinCrLf({"a", "", "b"}), QByteArray("a\r\n\r\nb\r\n"));
}

class AtomicWrite : public testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
};

TEST_F(AtomicWrite, ReplacesTheWholeFile) {
    ASSERT_FALSE(WriteFileAtomically(Path(u"f"_s), "old content, longer"));
    ASSERT_FALSE(WriteFileAtomically(Path(u"f"_s), "new"));
    const FileContent read = ReadWholeFile(Path(u"f"_s));
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.bytes, "new");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"f"_s});
}

TEST_F(AtomicWrite, FailsOnAMissingFolderOrAReadOnlyFile) {
    EXPECT_TRUE(WriteFileAtomically(Path(u"missing/f"_s), "x"));
    ASSERT_FALSE(WriteFileAtomically(Path(u"ro"_s), "kept"));
    // Under POSIX a rename over a file asks no write permission of that file, so a replacing write
    // has to look at the read-only mark itself.
    QFile::setPermissions(Path(u"ro"_s), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    EXPECT_TRUE(WriteFileAtomically(Path(u"ro"_s), "lost"));
    EXPECT_EQ(ReadWholeFile(Path(u"ro"_s)).bytes, "kept");
}

#ifdef Q_OS_UNIX  // named pipes (mkfifo) are POSIX
TEST_F(AtomicWrite, APipeOrADeviceIsRefusedNotWaitedOn) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path(u"pipe"_s)).constData(), 0600), 0);
    // Opening a pipe with no writer would block, and /dev/zero never ends, so the kind of file
    // must be settled before reading.
    for (const QString& path : {Path(u"pipe"_s), u"/dev/zero"_s}) {
        const FileContent read = ReadWholeFile(path);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.error.contains(u"není obyčejný soubor"_s)) << read.error.toStdString();
    }
    EXPECT_TRUE(WriteFileAtomically(Path(u"pipe"_s), "x"));
    // The pipe is still there, not replaced by a file.
    EXPECT_TRUE(QFileInfo(Path(u"pipe"_s)).exists());
    EXPECT_FALSE(QFileInfo(Path(u"pipe"_s)).isFile());
    // A missing path is no objection, otherwise no new file could be written.
    EXPECT_FALSE(NotARegularFile(Path(u"missing"_s)));
}
#endif

TEST_F(AtomicWrite, ReadingRefusesHugeAndMissingFiles) {
    ASSERT_FALSE(WriteFileAtomically(Path(u"big"_s), QByteArray(100, 'x')));
    // The limit is inclusive: 100 bytes pass at 100 and fail at 99.
    EXPECT_FALSE(ReadWholeFile(Path(u"big"_s), 99).ok);
    EXPECT_TRUE(ReadWholeFile(Path(u"big"_s), 100).ok);
    const FileContent missing = ReadWholeFile(Path(u"none"_s));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.isEmpty());
}

// Builds a 44-byte header and then dataPresent zero bytes, which may be fewer than the dataSize it
// claims. The top byte of both numbers is written as 0, so they must stay below 2^24 = 16,777,216.
QByteArray Wav(std::uint32_t byteRate, std::uint32_t dataSize, qsizetype dataPresent) {
    BinaryRecord r;
    r.SetBytes(1, "RIFF");
    r.SetBytes(9, "WAVEfmt ");
    r.SetBytes(17, Bytes({16, 0, 0, 0, 1, 0, 1, 0, 0x44, 0xAC, 0, 0}));
    r.SetBytes(29, Bytes({static_cast<int>(byteRate & 0xFF), static_cast<int>((byteRate >> 8) & 0xFF),
                          static_cast<int>(byteRate >> 16), 0, 2, 0, 16, 0}));
    r.SetBytes(37, "data");
    r.SetBytes(41, Bytes({static_cast<int>(dataSize & 0xFF), static_cast<int>((dataSize >> 8) & 0xFF),
                          static_cast<int>((dataSize >> 16) & 0xFF), 0}));
    return r.Bytes() + QByteArray(dataPresent, '\0');
}

TEST(WavDuration, FromByteRateAndDataSize) {
    EXPECT_EQ(WavDurationMs(Wav(88200, 88200, 88200)), 1000);
    EXPECT_EQ(WavDurationMs(Wav(88200, 88200, 44100)), 500);  // cut short: what is there
    EXPECT_FALSE(WavDurationMs(Wav(0, 10, 10)));
    // 3 MB at one byte a second: 3e9 ms does not fit, and must not wrap round.
    EXPECT_FALSE(WavDurationMs(Wav(1, 3'000'000, 3'000'000)));
    // 3,000,000 / 2 = 1,500,000 s, which in milliseconds is still below the signed 32-bit limit of
    // 2,147,483,647.
    EXPECT_EQ(WavDurationMs(Wav(2, 3'000'000, 3'000'000)), 1'500'000'000);
    EXPECT_FALSE(WavDurationMs("RIFX....WAVE"));
    EXPECT_FALSE(WavDurationMs(""));
}

TEST(WavDuration, AWaitForASoundIsCapped) {
    EXPECT_EQ(SoundWaitMs(Wav(88200, 88200, 88200)), 1000);
    EXPECT_EQ(SoundWaitMs(Wav(2, 3'000'000, 3'000'000)), kLongestSoundWaitMs);  // 17 days
    // A length that cannot be told gives no wait at all, not the longest one.
    EXPECT_EQ(SoundWaitMs(Wav(1, 3'000'000, 3'000'000)), 0);
    EXPECT_EQ(SoundWaitMs("not a sound"), 0);
}

}  // namespace
}  // namespace kaven

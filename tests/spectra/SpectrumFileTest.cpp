/*
 * Checks the text format of spectrum files in three layers. SpectrumFileBytes turns a set into 513
 * numbers, the counting time followed by 256 counts for each of two tracks. ParseSpectrumFile
 * reads them back, and TakeSpectrumFileValues copies what was read into a set, so a damaged file
 * still yields the numbers before the damage. SpectrumFileIo joins these steps to a real file and
 * reports problems in a message box. It fills only the raw counts; SplitRawSpectra must run
 * afterwards to give each track its own array.
 */
#include "spectra/SpectrumFile.h"

#include "TestProgram.h"
#include "base/FileIo.h"
#include "spectra/SpectrumSplit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

const QString kErrorPrefix = u"Chyba při práci se souborem spekter - "_s;

// Builds a set whose counts show up shifted or swapped channels: 1009 is prime and larger than
// 512, so i * 37 % 1009 differs for every i. The first two counts and the last are then fixed by
// hand, to include a zero and a large value at the very end.
SpectrumSet Sample() {
    SpectrumSet set;
    set.SpectrumTime = 600;
    for (std::size_t i = 1; i <= 2 * kChannels; ++i) {
        set.RawSpectra[i] = static_cast<std::int32_t>(i * 37 % 1009);
    }
    set.RawSpectra[1] = 120;
    set.RawSpectra[2] = 0;
    set.RawSpectra[512] = 65535;
    return set;
}

// Gives a set with one value everywhere, used as a background on which untouched channels can be
// recognised after a partial read.
SpectrumSet Filled(std::int32_t value) {
    SpectrumSet set;
    set.SpectrumTime = 7;
    set.RawSpectra.fill(value);
    return set;
}

// Compares from index 1, because channels count from 1 and element 0 has no place in the file.
// Filled() writes to element 0 as well, so comparing whole arrays could fail for no good reason.
void ExpectSameCounts(const SpectrumSet& a, const SpectrumSet& b) {
    EXPECT_EQ(a.SpectrumTime, b.SpectrumTime);
    EXPECT_TRUE(std::equal(a.RawSpectra.begin() + 1, a.RawSpectra.end(), b.RawSpectra.begin() + 1));
}

TEST(SpectrumFileFormat, EachNumberIsBlankDigitsBlankOnItsOwnCrLfLine) {
    const QByteArray bytes = SpectrumFileBytes(Sample());
    EXPECT_TRUE(bytes.startsWith(" 600 \r\n 120 \r\n 0 \r\n")) << bytes.left(40).toStdString();
    EXPECT_TRUE(bytes.endsWith("\r\n 65535 \r\n"));
    // One line for the time and 512 for the counts. The equal number of bare line feeds below
    // shows that no line ends without a carriage return.
    EXPECT_EQ(bytes.count("\r\n"), 513);
    EXPECT_EQ(bytes.count('\n'), 513);
    const QList<QByteArray> lines = SplitLines(bytes);
    // The final CR LF ends the last line and does not start an empty 514th one.
    ASSERT_EQ(lines.size(), 513);
    // line 258 is channel 1 of track 2
    EXPECT_EQ(lines[257], ' ' + QByteArray::number(Sample().RawSpectra[257]) + ' ');

    SpectrumSet negative;
    negative.SpectrumTime = -5;  // the sign takes the blank's place
    EXPECT_TRUE(SpectrumFileBytes(negative).startsWith("-5 \r\n 0 \r\n"));
}

TEST(SpectrumFileRead, NumbersSeparatedByAnyBlanksCommasOrLineEndsGiveTheSameSet) {
    const SpectrumSet sample = Sample();
    const QByteArray lines = SpectrumFileBytes(sample);
    QByteArray mixed;
    // Used in turn, so each separator follows at least 85 of the 513 numbers. The longer ones show
    // that a run of separators counts as one and that ",," does not stand for an empty number.
    const char* separators[] = {",", "\t", "\n", "\r", " ,\r\n  ", ",,"};
    int n = 0;
    for (const QByteArray& line : SplitLines(lines)) {
        mixed += line.trimmed() + separators[n++ % 6];
    }
    // simplified() leaves single blanks and none at the end, so the last number is also read when
    // the file stops right after it.
    for (const QByteArray& bytes : {lines, lines.simplified(), mixed}) {
        const SpectrumFileValues values = ParseSpectrumFile(bytes);
        EXPECT_TRUE(values.error.isEmpty()) << values.error.toStdString();
        EXPECT_EQ(values.count, 513);
        SpectrumSet read;
        TakeSpectrumFileValues(values, read);
        ExpectSameCounts(read, sample);
    }
}

TEST(SpectrumFileRead, OtherNumberFormsAreRoundedHalvesToEven) {
    // Both 1.5 and 2.5 become 2, which rounding halves upwards would not give.
    const struct {
        const char* text;
        std::int32_t count;
    } cases[] = {{"1.5", 2}, {"2.5", 2}, {"+7", 7}, {"1e2", 100}, {"0.49", 0}, {"12.", 12}};
    for (const auto& c : cases) {
        // The time, the number under test as channel 1 and 511 zeros make up the full 513, so the
        // short-file error cannot hide the result.
        QByteArray bytes = "100 " + QByteArray(c.text) + QByteArray(" 0").repeated(511);
        const SpectrumFileValues values = ParseSpectrumFile(bytes);
        EXPECT_TRUE(values.error.isEmpty()) << c.text;
        EXPECT_EQ(values.raw[1], c.count) << c.text;
    }
}

TEST(SpectrumFileRead, StopsAtTheFirstProblemKeepingWhatCameBefore) {
    QByteArray binary(300, '\0');
    for (int i = 0; i < binary.size(); ++i) {
        binary[i] = static_cast<char>(i * 7);
    }
    // The count is how many numbers were accepted, so the faulty one is number count + 1: in "600
    // 1 x7 3" two are good and the message names number 3. The time has a narrower range than the
    // counts: 40000 is refused as a time, while a count may go up to 2147483647.
    const struct {
        QByteArray bytes;
        int count;
        const char* reason;
    } cases[] = {
        {"600 1 2 3", 4, "Neočekávaný konec souboru po 4 z 513 čísel"},
        {"", 0, "Neočekávaný konec souboru po 0 z 513 čísel"},
        {"600 1 x7 3", 2, "Není číslo: \"x7\" (číslo 3 z 513)"},
        {"600 1 1e 3", 2, "Není číslo"},
        {"600 -1", 1, "Číslo mimo rozsah: -1 (číslo 2 z 513)"},
        {"600 2147483648", 1, "Číslo mimo rozsah"},
        {"600 1e400", 1, "Číslo mimo rozsah"},
        {"40000 1", 0, "Číslo mimo rozsah: 40000 (číslo 1 z 513)"},
        {binary, 0, "Není číslo"},
    };
    for (const auto& c : cases) {
        const SpectrumFileValues values = ParseSpectrumFile(c.bytes);
        EXPECT_EQ(values.count, c.count) << c.reason;
        EXPECT_TRUE(values.error.startsWith(QString::fromUtf8(c.reason)))
            << values.error.toStdString();
    }
    // Only the time and channel 1 precede the bad word, so channel 2 keeps the 9 it had before.
    SpectrumSet set = Filled(9);
    TakeSpectrumFileValues(ParseSpectrumFile("600 1 x7 3"), set);
    EXPECT_EQ(set.SpectrumTime, 600);
    EXPECT_EQ(set.RawSpectra[1], 1);
    EXPECT_EQ(set.RawSpectra[2], 9);
}

class SpectrumFileIoTest : public testing::Test {
protected:
    TestProgram p;
    QString Path(const QString& name) { return p.File(name); }
    // The fatal assertion leaves only this helper, not the calling test, which then runs on with a
    // recorded failure.
    void Write(const QString& name, const QByteArray& bytes) {
        ASSERT_FALSE(WriteFileAtomically(Path(name), bytes));
    }
};

TEST_F(SpectrumFileIoTest, WritesAndReadsBackTheSetWithoutSplittingIt) {
    p->Spectrum = Sample();
    // Mode 0 writes the set and mode 1 reads it.
    ASSERT_TRUE(SpectrumFileIo(*p, 0, Path(u"x.sp1"_s)));
    ASSERT_TRUE(SpectrumFileIo(*p, 0, Path(u"x.sp1"_s)));  // replaces the file
    EXPECT_EQ(ReadWholeFile(Path(u"x.sp1"_s)).bytes, SpectrumFileBytes(Sample()));

    p->Spectrum = Filled(3);
    ASSERT_TRUE(SpectrumFileIo(*p, 1, Path(u"x.sp1"_s)));
    ExpectSameCounts(p->Spectrum, Sample());
    // Sample() has 120 in this channel, so a 0 here shows that the read filled only the raw
    // counts.
    EXPECT_EQ(p->Spectrum.Spectra[1][1], 0);  // the caller splits
    EXPECT_TRUE(p.op.boxes.isEmpty());
}

TEST_F(SpectrumFileIoTest, AShortFileReportsTheReasonAndKeepsWhatWasRead) {
    QByteArray bytes = " 300 \r\n";
    // With the time on the first line this makes 300 numbers. Channel 299 is therefore the last
    // one read (1000 + 299 = 1299), and channel 300 still holds the old 9.
    for (int i = 1; i <= 299; ++i) {
        bytes += ' ' + QByteArray::number(1000 + i) + " \r\n";
    }
    Write(u"short.sp2"_s, bytes);
    p->Spectrum = Filled(9);
    EXPECT_FALSE(SpectrumFileIo(*p, 1, Path(u"short.sp2"_s)));
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].icon, MessageIcon::Error);
    EXPECT_EQ(p.op.boxes[0].text, kErrorPrefix + u"Neočekávaný konec souboru po 300 z 513 čísel"_s);
    EXPECT_EQ(p->Spectrum.SpectrumTime, 300);
    EXPECT_EQ(p->Spectrum.RawSpectra[1], 1001);
    EXPECT_EQ(p->Spectrum.RawSpectra[299], 1299);
    EXPECT_EQ(p->Spectrum.RawSpectra[300], 9);
    EXPECT_EQ(p->Spectrum.RawSpectra[512], 9);
}

TEST_F(SpectrumFileIoTest, MissingHugeAndBinaryFilesReportWithoutChangingTheSet) {
    {
        QFile huge(Path(u"huge.sp1"_s));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(qint64{1} << 31));  // sparse: costs no disk
    }
    QByteArray noise(1 << 20, '\0');
    // The fixed seed yields the same bytes on each run, so a failure can be repeated.
    QRandomGenerator random(42);
    for (char& byte : noise) {
        byte = static_cast<char>(random.bounded(256));
    }
    Write(u"noise.sp1"_s, noise);

    QElapsedTimer timer;
    timer.start();
    const std::pair<QString, QString> files[] = {
        {u"missing.sp1"_s, u"Soubor nebo složka neexistuje"_s},
        {u"huge.sp1"_s, u"Soubor je příliš velký"_s},
        {u"noise.sp1"_s, u"Není číslo: "_s},
    };
    for (const auto& [name, reason] : files) {
        p.op.boxes.clear();
        p->Spectrum = Filled(5);
        EXPECT_FALSE(SpectrumFileIo(*p, 1, Path(name)));
        ASSERT_EQ(p.op.boxes.size(), 1) << name.toStdString();
        EXPECT_TRUE(p.op.boxes[0].text.startsWith(kErrorPrefix + reason))
            << p.op.boxes[0].text.toStdString();
        // Random bytes can begin with something that reads as a number and would be kept, so only
        // the two files that cannot be loaded at all are checked for an unchanged set.
        if (name != u"noise.sp1"_s) {
            ExpectSameCounts(p->Spectrum, Filled(5));
        }
    }
    // The limit covers all three files together, so it also holds the refusal of the 2 GiB file to
    // a short time.
    EXPECT_LT(timer.elapsed(), 2000);
}

TEST_F(SpectrumFileIoTest, AWriteThatFailsIsReportedAndOtherModesDoNothing) {
    EXPECT_FALSE(SpectrumFileIo(*p, 0, Path(u"no-such-folder/x.sp1"_s)));
    ASSERT_EQ(p.op.boxes.size(), 1);
    EXPECT_EQ(p.op.boxes[0].text, kErrorPrefix + u"Soubor nebo složka neexistuje"_s);

    p->Spectrum = Filled(4);
    Write(u"x.sp1"_s, SpectrumFileBytes(Sample()));
    // The existing file would change the set if it were read, and the absent one would appear if
    // it were written. The box count of 1 comes from the failed write above.
    for (const int mode : {2, -1}) {
        SpectrumFileIo(*p, mode, Path(u"x.sp1"_s));
        SpectrumFileIo(*p, mode, Path(u"y.sp1"_s));
    }
    ExpectSameCounts(p->Spectrum, Filled(4));
    EXPECT_FALSE(QFile::exists(Path(u"y.sp1"_s)));
    EXPECT_EQ(p.op.boxes.size(), 1);
}

TEST(SplitRawSpectra, FirstHalfIsTrackOneSecondHalfTrackTwo) {
    // Both halves keep their numbering from 1: raw count 257 becomes channel 1 of track 2, and raw
    // count 512 becomes its channel 256.
    SpectrumSet set = Sample();
    SplitRawSpectra(set);
    for (std::size_t c = 1; c <= kChannels; ++c) {
        ASSERT_EQ(set.Spectra[1][c], set.RawSpectra[c]) << c;
        ASSERT_EQ(set.Spectra[2][c], set.RawSpectra[kChannels + c]) << c;
    }
    EXPECT_EQ(set.Spectra[1][1], 120);
    EXPECT_EQ(set.Spectra[2][256], 65535);
}

}  // namespace
}  // namespace kaven

// kaven-cli spectrum, run as a separate process.

#include "CliRun.h"
#include "base/FileIo.h"
#include "spectra/SpectrumFile.h"
#include "spectra/paint/SpectrumPainter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// The tool picks its own platform, without a display.
CliRun Cli(const QStringList& arguments) {
    return RunCli(arguments, {u"QT_QPA_PLATFORM"_s, u"DISPLAY"_s});
}

class SpectrumCli : public testing::Test {
protected:
    // Each count starts at 1, so a window sum can be worked out as a number of channels plus the
    // few that are changed here. The counts of both tracks lie in one array from index 1: track 2,
    // channel 100 is 256 + 100 = 356.
    SpectrumCli() {
        set.SpectrumTime = 600;
        for (std::size_t i = 1; i <= 2 * kChannels; ++i) {
            set.RawSpectra[i] = 1;
        }
        set.RawSpectra[1] = 1000;          // track 1, channel 1
        set.RawSpectra[kChannels] = 5000;  // track 1, channel 256: outside 1..255
        set.RawSpectra[kChannels + 100] = 50;
        // The call's result is false when the write succeeded. EXPECT is used because the ASSERT
        // macros return from the function, which a constructor does not allow.
        EXPECT_FALSE(WriteFileAtomically(File(u"a.sp1"_s), SpectrumFileBytes(set)));
    }
    QString File(const QString& name) const { return QDir(home.path()).filePath(name); }

    QTemporaryDir home;
    SpectrumSet set;
};

TEST_F(SpectrumCli, PrintsTheCountingTimeAndWindowSumsAndDrawsThePicture) {
    const CliRun run = Cli({u"--home"_s, home.path(), u"spectrum"_s, File(u"a.sp1"_s), u"--png"_s,
                            File(u"two.png"_s), u"--track"_s, u"2"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // without a settings file both counting windows are channels 1..255
    EXPECT_TRUE(run.OutLines().contains(u"SpectrumTime=600"_s));
    // Channel 1 gives 1000 and channels 2..255 give 254 ones, 1254 in all. The 5000 in channel 256
    // would show up here if the window reached too far.
    EXPECT_TRUE(run.OutLines().contains(u"WindowSum[1]=%1"_s.arg(1000 + 254)));
    // Of the 255 channels one holds 50 and 254 hold 1, so the sum is 304.
    EXPECT_TRUE(run.OutLines().contains(u"WindowSum[2]=%1"_s.arg(254 + 50)));

    const QImage image(File(u"two.png"_s));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(1024, 480));
    // track 2's one peak at channel 100 is the only tall bar
    int tallBars = 0;
    // Row 240 is half the height. The peak of 50 reaches it, while bars of a single count stay
    // near the bottom.
    for (int x = 0; x < image.width(); ++x) {
        tallBars += image.pixelColor(x, 240) == SpectrumColors::Bar ? 1 : 0;
    }
    EXPECT_GT(tallBars, 0);
    // The image has 1024 / 256 = 4 columns per channel at most, so one bar stays well below 8.
    EXPECT_LT(tallBars, 8);
}

TEST_F(SpectrumCli, WindowSumsOfTheLargestCountsDoNotOverflow) {
    for (std::size_t i = 1; i <= 2 * kChannels; ++i) {
        // The sum over 255 channels is 255 * 2147483647 = 547608329985, far beyond 32 bits, so it
        // comes out right only if it is added up in a wider type.
        set.RawSpectra[i] = std::numeric_limits<std::int32_t>::max();
    }
    ASSERT_FALSE(WriteFileAtomically(File(u"full.sp1"_s), SpectrumFileBytes(set)));
    const CliRun run = Cli({u"--home"_s, home.path(), u"spectrum"_s, File(u"full.sp1"_s)});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.OutLines().contains(u"WindowSum[1]=547608329985"_s)) << run.out.toStdString();
    EXPECT_TRUE(run.OutLines().contains(u"WindowSum[2]=547608329985"_s));
}

#ifdef Q_OS_UNIX  // named pipes (mkfifo) are POSIX
// A pipe where a spectrum or its picture should be would be waited on for
// ever; a read-only picture is kept as it is.
TEST_F(SpectrumCli, PipesAndReadOnlyFilesAreRefusedAtOnce) {
    // mkfifo takes a file name in the system's encoding, hence encodeName, and returns 0 on
    // success.
    ASSERT_EQ(::mkfifo(QFile::encodeName(File(u"pipe.sp1"_s)).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(File(u"pipe.png"_s)).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    const CliRun reading = Cli({u"--home"_s, home.path(), u"spectrum"_s, File(u"pipe.sp1"_s)});
    EXPECT_EQ(reading.exitCode, 3);
    EXPECT_TRUE(reading.err.contains(u"není obyčejný soubor"_s)) << reading.err.toStdString();
    const CliRun drawing = Cli({u"--home"_s, home.path(), u"spectrum"_s, File(u"a.sp1"_s),
                                u"--png"_s, File(u"pipe.png"_s), u"--track"_s, u"1"_s});
    EXPECT_EQ(drawing.exitCode, 3);
    EXPECT_TRUE(drawing.err.contains(u"není obyčejný soubor"_s)) << drawing.err.toStdString();
    // The clock started before the first run, so the limit of 20 seconds covers both runs
    // together.
    EXPECT_LT(clock.elapsed(), 20000);
    // The pipe must still be a pipe. Writing to a temporary file and renaming it over the name
    // would have left a regular file here.
    EXPECT_FALSE(QFileInfo(File(u"pipe.png"_s)).isFile());

    ASSERT_FALSE(WriteFileAtomically(File(u"kept.png"_s), "old picture"));
    // On POSIX a rename over a file needs write permission on the folder, not on the file, so the
    // mode of the old picture would not by itself stop a replacement.
    ASSERT_TRUE(QFile::setPermissions(File(u"kept.png"_s), QFileDevice::ReadOwner));
    const CliRun readOnly = Cli({u"--home"_s, home.path(), u"spectrum"_s, File(u"a.sp1"_s),
                                 u"--png"_s, File(u"kept.png"_s), u"--track"_s, u"1"_s});
    EXPECT_EQ(readOnly.exitCode, 3);
    EXPECT_EQ(ReadWholeFile(File(u"kept.png"_s)).bytes, "old picture");
    // Nothing half-written is left beside it.
    EXPECT_EQ(QDir(home.path()).entryList({u"*.png*"_s}, QDir::AllEntries | QDir::System),
              (QStringList{u"kept.png"_s, u"pipe.png"_s}));
}
#endif

TEST_F(SpectrumCli, AShortFileIsReportedAndBadUsageRefused) {
    // The first line is the counting time and the second the count of channel 1. The other 511
    // counts are missing.
    ASSERT_FALSE(WriteFileAtomically(File(u"short.sp2"_s), " 60 \r\n 1 \r\n"));
    const CliRun run = Cli({u"--home"_s, home.path(), u"spectrum"_s, File(u"short.sp2"_s)});
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.err.contains(u"Chyba při práci se souborem spekter - "_s))
        << run.err.toStdString();
    // The time was read before the file ran out, and it is printed although the run ends with code
    // 3.
    EXPECT_TRUE(run.OutLines().contains(u"SpectrumTime=60"_s));

    // The cases are a missing file name, a track outside 1..2 and an unknown option. Each gives
    // code 2, apart from the 3 for trouble with files.
    for (const QStringList& arguments :
         {QStringList{u"spectrum"_s},
          QStringList{u"spectrum"_s, File(u"a.sp1"_s), u"--track"_s, u"3"_s},
          QStringList{u"spectrum"_s, File(u"a.sp1"_s), u"--png"_s, File(u"x.png"_s),
                      u"--bogus"_s}}) {
        EXPECT_EQ(Cli(QStringList{u"--home"_s, home.path()} + arguments).exitCode, 2)
            << arguments.join(u' ').toStdString();
    }
    // The unknown option stands after a valid --png, so this shows that the whole command line is
    // checked before a picture is written.
    EXPECT_FALSE(QFile::exists(File(u"x.png"_s)));
}

}  // namespace
}  // namespace kaven

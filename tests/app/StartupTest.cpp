/*
 * Checks what happens to the program's folder and state from start to quit: choosing the folder,
 * furnishing a new one, locking it, preparing the data folders and the settings file, loading the
 * settings, reading and writing the window placement, and saving on quit. The tests work on real
 * files in temporary folders and look at the disk afterwards as well as at returned values.
 * WriteFileAtomically tests true on failure, so ASSERT_FALSE around it means the file was written.
 */
#include "app/Placement.h"
#include "app/Quit.h"
#include "app/Startup.h"

#include "TestProgram.h"
#include "app/InstanceLock.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

TEST(Startup, EmptyFolderGetsDataFoldersAndAnEmptySettingsFile) {
    TestProgram p;
    // Values unlike the defaults, so that the checks below show PrepareProgram putting them back.
    p->PlateauHvLow = 1;
    p->ResultsFilePath = u"x"_s;
    PrepareProgram(*p);
    for (const char* folder : {"UCI", "POZ", "PLT", "DATA"}) {
        EXPECT_TRUE(QFileInfo(p.File(QString::fromLatin1(folder))).isDir()) << folder;
    }
    const QFileInfo settings(p.File(u"kaven.cfg"_s));
    EXPECT_TRUE(settings.isFile());
    EXPECT_EQ(settings.size(), 0);
    EXPECT_EQ(p->PlateauHvLow, 300);
    EXPECT_EQ(p->PlateauHvHigh, 1200);
    EXPECT_EQ(p->PlateauHvStep, 9);
    EXPECT_EQ(p->ChannelCount, 256);
    EXPECT_TRUE(p->ResultsFilePath.isEmpty());
}

TEST(Startup, ExistingFilesStayAndSoundDevicesAreCounted) {
    TestProgram p;
    ASSERT_FALSE(WriteFileAtomically(p.File(u"kaven.cfg"_s), "keep"));
    RecordingSound twoDevices(2);
    // A second Program over the same folder, because the sound device is handed over at
    // construction and p's own was built without twoDevices.
    Program program(QDir(p.folder.path()), p.op, p.clock, twoDevices, p.port);
    PrepareProgram(program);
    EXPECT_EQ(ReadWholeFile(p.File(u"kaven.cfg"_s)).bytes, "keep");
    EXPECT_EQ(program.WaveDeviceCount, 2);
}

TEST(Startup, TheTablesHaveTheSettingsRowCountFromTheFirstStart) {
    TestProgram p;
    Settings five;
    // The file has 5 rows where a new program has 10, so the 5 found below must come from
    // LoadStartupSettings, which has to resize both tables and leave their headings in place.
    five.RowCount = 5;
    five.RelativeUncertainty = 0.2f;
    ASSERT_FALSE(WriteFileAtomically(p.File(u"kaven.cfg"_s), EncodeSettings(five, {})));
    ASSERT_EQ(p->Tables[1].RowCount(), 10);  // as the program is born, before its settings
    LoadStartupSettings(*p);
    for (int t = 1; t <= 2; ++t) {
        EXPECT_EQ(p->Tables[t].RowCount(), 5);
        EXPECT_EQ(p->Tables[t].Cell(0, Nmp), u"KSN [Bq/l]"_s);
    }
    EXPECT_EQ(p->settings.RowCount, 5);
}

TEST(Startup, ProgramFolderChoice) {
    // The order of precedence: --home in either spelling, then the folder in the second argument,
    // then the executable's. A --home with no value after it is passed over, as the last case
    // shows.
    EXPECT_EQ(ResolveProgramFolder({u"kaven"_s, u"--home"_s, u"/a"_s}, u"/env"_s, u"/exe"_s), u"/a"_s);
    EXPECT_EQ(ResolveProgramFolder({u"kaven"_s, u"--home=/b"_s}, u"/env"_s, u"/exe"_s), u"/b"_s);
    EXPECT_EQ(ResolveProgramFolder({u"kaven"_s}, u"/env"_s, u"/exe"_s), u"/env"_s);
    const QTemporaryDir exe;
    EXPECT_EQ(ResolveProgramFolder({u"kaven"_s, u"--home"_s}, QString(), exe.path()), exe.path());
}

// An installation as `cmake --install` or the package lays it out: <prefix>/bin
// and the sound files in <prefix>/share/kaven.
struct Installation {
    QTemporaryDir prefix;
    QString Bin() const { return prefix.filePath(u"bin"_s); }
    // Inside the same temporary prefix, so these tests do not touch the real user's folder.
    QString UserFolder() const { return prefix.filePath(u"user/.local/share/kaven"_s); }
    // Returns void because the ASSERT_ macros leave the function with a plain return. The two
    // contents differ so that one copied sound can be told from the other.
    void Install() const {
        QDir(prefix.path()).mkpath(u"bin"_s);
        QDir(prefix.path()).mkpath(u"share/kaven/zvuky"_s);
        ASSERT_FALSE(WriteFileAtomically(prefix.filePath(u"share/kaven/stop.wav"_s), "call"));
        ASSERT_FALSE(WriteFileAtomically(prefix.filePath(u"share/kaven/zvuky/hejty.wav"_s), "stop"));
    }
};

TEST(Startup, DefaultProgramFolderIsTheExecutablesUnlessInstalledOrReadOnly) {
    // The user's folder is expected when the program is installed or its own folder is read-only.
    // Writability is passed in as a flag, so no case depends on the rights of the account that
    // runs the test.
    struct Case {
        const char* name;
        bool installed;
        bool writable;
        bool expectUserFolder;
    } const cases[] = {
        {"built, writable", false, true, false},
        {"built, read-only", false, false, true},
        {"installed, writable (as the administrator)", true, true, true},
        {"installed, read-only", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Installation site;
        if (c.installed) {
            site.Install();
        } else {
            QDir(site.prefix.path()).mkpath(u"bin"_s);
        }
        const QString folder = DefaultProgramFolder(site.Bin(), c.writable, site.UserFolder());
        EXPECT_EQ(folder, c.expectUserFolder ? site.UserFolder() : site.Bin());
        EXPECT_EQ(QFileInfo(site.UserFolder()).isDir(), c.expectUserFolder);
        // The user's new folder gets the installation's sounds, a placement
        // that opens maximised and the usual quantiles.
        EXPECT_EQ(QFileInfo::exists(site.UserFolder() + u"/stop.wav"_s), c.installed);
        if (c.expectUserFolder) {
            const Placement placement =
                ParsePlacement(ReadWholeFile(site.UserFolder() + u"/MDI_KAVEN.INI"_s).bytes);
            EXPECT_EQ(placement.windowState, 2);
            const Settings settings =
                DecodeSettings(ReadWholeFile(site.UserFolder() + u"/kaven.cfg"_s).bytes);
            EXPECT_EQ(settings.KAlpha, 1.645f);
            EXPECT_EQ(settings.KBeta, 1.645f);
            EXPECT_EQ(settings.PortNumber, 0);
            EXPECT_EQ(settings.RowCount, 10);
        }
        if (c.installed) {
            EXPECT_EQ(ReadWholeFile(site.UserFolder() + u"/zvuky/hejty.wav"_s).bytes, "stop");
        }
        // Choosing a folder writes no settings beside the executable, even when that folder is the
        // one chosen.
        EXPECT_FALSE(QFileInfo::exists(site.Bin() + u"/kaven.cfg"_s));
    }
}

TEST(Startup, AnExistingUserFolderKeepsItsOwnSounds) {
    Installation site;
    site.Install();
    // The folder must exist before the call: that is enough to mark it as the user's own, even
    // without settings or placement files.
    QDir().mkpath(site.UserFolder());
    ASSERT_FALSE(WriteFileAtomically(site.UserFolder() + u"/stop.wav"_s, "our own"));
    ASSERT_EQ(DefaultProgramFolder(site.Bin(), false, site.UserFolder()), site.UserFolder());
    EXPECT_EQ(ReadWholeFile(site.UserFolder() + u"/stop.wav"_s).bytes, "our own");
    // a sound deleted on purpose stays deleted, and nothing is added
    EXPECT_FALSE(QFileInfo::exists(site.UserFolder() + u"/zvuky/hejty.wav"_s));
    EXPECT_EQ(QDir(site.UserFolder()).entryList(QDir::Files), QStringList{u"stop.wav"_s});
}

TEST(Startup, FurnishingANewFolderLeavesWhatExists) {
    const QTemporaryDir folder;
    // An empty settings file counts as existing and stays empty, while the missing placement is
    // still added.
    ASSERT_FALSE(WriteFileAtomically(folder.filePath(u"kaven.cfg"_s), ""));
    FurnishNewProgramFolder(folder.path());
    EXPECT_EQ(QFileInfo(folder.filePath(u"kaven.cfg"_s)).size(), 0);
    EXPECT_EQ(ParsePlacement(ReadWholeFile(folder.filePath(u"MDI_KAVEN.INI"_s)).bytes).windowState, 2);
}

TEST(Startup, WritingIsTriedInTheFolderItself) {
    const QTemporaryDir folder;
    EXPECT_TRUE(CanWriteInFolder(folder.path()));
    EXPECT_TRUE(QDir(folder.path()).isEmpty());  // the trial file is gone again
    EXPECT_FALSE(CanWriteInFolder(folder.filePath(u"missing"_s)));
    ASSERT_FALSE(WriteFileAtomically(folder.filePath(u"file"_s), "x"));
    EXPECT_FALSE(CanWriteInFolder(folder.filePath(u"file"_s)));
    EXPECT_TRUE(PerUserProgramFolder().endsWith(u"/kaven"_s));
}

TEST(Startup, OneProgramPerFolder) {
    TestProgram p;
    InstanceLock first(p.folder.path());
    ASSERT_TRUE(first.TryAcquire());
    InstanceLock second(p.folder.path());
    EXPECT_FALSE(second.TryAcquire());
    first.Release();
    EXPECT_TRUE(second.TryAcquire());
}

TEST(Placement, ParsesValueLinesAndToleratesDamage) {
    const Placement full = ParsePlacement(FormatPlacement(2, -60, 1200, 15360, 11520));
    EXPECT_EQ(full.windowState, 2);
    EXPECT_EQ(full.top, -60);
    EXPECT_EQ(full.left, 1200);
    EXPECT_EQ(full.width, 15360);
    EXPECT_EQ(full.height, 11520);

    const Placement shortFile = ParsePlacement("anything\r\n 0\r\nx\r\n  345\r\nx\n");
    EXPECT_EQ(shortFile.windowState, 0);
    EXPECT_EQ(shortFile.top, 345);
    EXPECT_FALSE(shortFile.left);
    EXPECT_FALSE(shortFile.height);

    // A value line that is no number reads as 0; an absent line gives no value.
    EXPECT_EQ(ParsePlacement("[x]\r\nrubbish\r\n").windowState, 0);
    EXPECT_FALSE(ParsePlacement("").windowState);
}

TEST(Placement, WritesTenLabelledLines) {
    // A number that is not negative gets a space where the minus sign would stand.
    EXPECT_EQ(FormatPlacement(0, -15, 30, 9600, 7200),
              QByteArray("[FRM_hlavni WINDOWSTATE]\r\n 0\r\n[FRM_hlavni TOP]\r\n-15\r\n"
                         "[FRM_hlavni LEFT]\r\n 30\r\n[FRM_hlavni WIDTH]\r\n 9600\r\n"
                         "[FRM_hlavni HEIGHT]\r\n 7200\r\n"));
}

TEST(Quit, NoLeavesEverythingAsItWas) {
    TestProgram p;
    p->Instrument = InstrumentState::Measuring;
    EXPECT_FALSE(AskToQuit(*p));
    ASSERT_EQ(p.op.boxes.size(), 1);
    const auto& box = p.op.boxes[0];
    EXPECT_TRUE(box.question);
    EXPECT_FALSE(box.defaultYes);
    EXPECT_EQ(box.icon, MessageIcon::Question);
    EXPECT_EQ(box.title, u"Otázka"_s);
    EXPECT_EQ(box.text, u"Chcete ukončit program KAVEN ?"_s);
    // The splash screen is closed for the question even though the answer is no.
    EXPECT_EQ(p.op.splashCloses, 1);
    EXPECT_EQ(p->Instrument, InstrumentState::Measuring);
    EXPECT_FALSE(QFileInfo::exists(p.File(u"kaven.cfg"_s)));
}

TEST(Quit, DuringARunTheQuestionSaysSo) {
    TestProgram p;
    // -1 stands for a run under way; the longer text then also names the results file.
    p->RunInProgress = -1;
    p->ResultsFilePath = u"/lab/DATA/serie.RAD"_s;
    EXPECT_FALSE(AskToQuit(*p));
    ASSERT_EQ(p.op.boxes.size(), 1);
    const QString text = p.op.boxes[0].text;
    EXPECT_TRUE(text.startsWith(u"Chcete ukončit program KAVEN ?\r"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Probíhá měření"_s));
    EXPECT_TRUE(text.contains(u"/lab/DATA/serie.RAD"_s));
    EXPECT_FALSE(p.op.boxes[0].defaultYes);
}

TEST(Quit, YesSavesTheSettings) {
    TestProgram p;
    p->settings.Hv[1] = 640;
    p.op.AnswerNext(true);
    EXPECT_TRUE(AskToQuit(*p));
    // An unwritten file would read as empty, so the size of 150 bytes shows that the settings
    // reached the disk.
    EXPECT_EQ(ReadWholeFile(p.File(u"kaven.cfg"_s)).bytes.size(), 150);
}

}  // namespace
}  // namespace kaven

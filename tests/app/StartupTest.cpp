#include "app/Placement.h"
#include "app/Quit.h"
#include "app/Startup.h"

#include "TestProgram.h"
#include "app/InstanceLock.h"
#include "base/FileIo.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

TEST(Startup, EmptyFolderGetsDataFoldersAndAnEmptySettingsFile) {
    TestProgram p;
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
    Program program(QDir(p.folder.path()), p.op, p.clock, twoDevices, p.port);
    PrepareProgram(program);
    EXPECT_EQ(ReadWholeFile(p.File(u"kaven.cfg"_s)).bytes, "keep");
    EXPECT_EQ(program.WaveDeviceCount, 2);
}

TEST(Startup, ProgramFolderChoice) {
    EXPECT_EQ(ResolveProgramFolder({u"kaven"_s, u"--home"_s, u"/a"_s}, u"/env"_s, u"/exe"_s), u"/a"_s);
    EXPECT_EQ(ResolveProgramFolder({u"kaven"_s, u"--home=/b"_s}, u"/env"_s, u"/exe"_s), u"/b"_s);
    EXPECT_EQ(ResolveProgramFolder({u"kaven"_s}, u"/env"_s, u"/exe"_s), u"/env"_s);
    EXPECT_EQ(ResolveProgramFolder({u"kaven"_s, u"--home"_s}, QString(), u"/exe"_s), u"/exe"_s);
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

    EXPECT_EQ(ParsePlacement("[x]\r\nrubbish\r\n").windowState, 0);
    EXPECT_FALSE(ParsePlacement("").windowState);
}

TEST(Placement, WritesTenLabelledLines) {
    EXPECT_EQ(FormatPlacement(0, -15, 30, 9600, 7200),
              QByteArray("[FRM_hlavni WINDOWSTATE]\r\n 0\r\n[FRM_hlavni TOP]\r\n-15\r\n"
                         "[FRM_hlavni LEFT]\r\n 30\r\n[FRM_hlavni WIDTH]\r\n 9600\r\n"
                         "[FRM_hlavni HEIGHT]\r\n 7200\r\n"));
}

TEST(Quit, NoLeavesEverythingAsItWas) {
    TestProgram p;
    p->InstrumentState = kMeasuring;
    EXPECT_FALSE(AskToQuit(*p));
    ASSERT_EQ(p.op.boxes.size(), 1);
    const auto& box = p.op.boxes[0];
    EXPECT_TRUE(box.question);
    EXPECT_FALSE(box.defaultYes);
    EXPECT_EQ(box.icon, MessageIcon::Question);
    EXPECT_EQ(box.title, u"Otázka"_s);
    EXPECT_EQ(box.text, u"Chcete ukončit program KAVEN ?"_s);
    EXPECT_EQ(p.op.splashCloses, 1);
    EXPECT_EQ(p->InstrumentState, kMeasuring);
    EXPECT_FALSE(QFileInfo::exists(p.File(u"kaven.cfg"_s)));
}

TEST(Quit, YesSavesTheSettings) {
    TestProgram p;
    p->settings.Hv[1] = 640;
    p.op.AnswerNext(true);
    EXPECT_TRUE(AskToQuit(*p));
    EXPECT_EQ(ReadWholeFile(p.File(u"kaven.cfg"_s)).bytes.size(), 150);
}

}  // namespace
}  // namespace kaven

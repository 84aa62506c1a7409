// kaven-cli run as a separate process, as scripts use it.

#include "CliRun.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Runs the command-line program on prepared home folders and checks what its settings command
// prints and which exit code it ends with. Cli hands its arguments to RunCli and returns the exit
// code and output texts that the tests compare. The tests share no state: each has a temporary
// home of its own, which is removed when the test ends.
CliRun Cli(const QStringList& arguments) { return RunCli(arguments); }

TEST(CliSettings, PrintsEveryFieldAfterTheLoadRules) {
    QTemporaryDir home;
    Settings s;
    s.PortNumber = 33;  // loads as 1
    s.Hv[2] = 712.5f;
    s.WorkingPoint[1].EtalonNumber = u"ETA 1"_s;
    // 0.1 has no exact float value; printed with the digits of a double it would read
    // 0.10000000149, so the line expected below also checks the rounding.
    s.WorkingPoint[2].Efficiency = 0.1f;
    s.MeasureRoiLow[1] = 300;  // above its high end: loads as 1..255
    s.KBeta = 1.645f;
    ASSERT_FALSE(WriteFileAtomically(QDir(home.path()).filePath(u"kaven.cfg"_s),
                                     EncodeSettings(s, {})));
    const CliRun run = Cli({u"--home"_s, home.path(), u"settings"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 31);  // the status text, then 30 fields
    EXPECT_EQ(lines[0], u"Nastavení načteno z KAVEN.CFG"_s);
    for (const QString& expected :
         {u"PortNumber=1"_s, u"RowCount=10"_s, u"Hv[2]=712.5"_s,
          u"WorkingPoint[1].EtalonNumber=ETA 1               "_s,
          u"WorkingPoint[2].Efficiency=0.1"_s, u"MeasureRoiLow[1]=1"_s,
          u"MeasureRoiHigh[1]=255"_s, u"KBeta=1.645"_s, u"ResultsAsNda=0"_s,
          u"RelativeUncertainty=0"_s}) {
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString();
    }
}

TEST(CliSettings, MissingFileLoadsAsEmptyAndCreatesNothing) {
    QTemporaryDir home;
    const CliRun run = Cli({u"--home"_s, home.path(), u"settings"_s});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.contains(u"PortNumber=0\n"_s));
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(CliSettings, ErrorsAndBadUsage) {
    QTemporaryDir home;
    // A folder under the file's name makes the read fail even for root, whom missing read
    // permission would not stop.
    ASSERT_TRUE(QDir(home.path()).mkdir(u"kaven.cfg"_s));
    const CliRun unreadable = Cli({u"--home"_s, home.path(), u"settings"_s});
    EXPECT_EQ(unreadable.exitCode, 3);
    EXPECT_EQ(unreadable.err, u"Chyba: Došlo k chybě při čtení/zápisu do souboru KAVEN.CFG\n"_s);

    // Code 2 stands for wrong usage: no command, an unknown one, or a home folder that does not
    // exist. The failed read above gives 3 instead.
    EXPECT_EQ(Cli({}).exitCode, 2);
    EXPECT_EQ(Cli({u"--home"_s, home.path(), u"frobnicate"_s}).exitCode, 2);
    EXPECT_EQ(Cli({u"--home"_s, home.filePath(u"none"_s), u"settings"_s}).exitCode, 2);
}

}  // namespace
}  // namespace kaven

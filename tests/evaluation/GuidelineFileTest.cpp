/*
 * Checks a one-value setting kept as a line in a text file that may hold other lines. Parsing
 * falls back to the default when the value is absent or unusable, and saving rewrites just that
 * line. The second test takes the same path through a real folder.
 */
#include "evaluation/GuidelineFile.h"

#include "TestProgram.h"
#include "base/FileIo.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kaven {
namespace {

const QString kFile = QStringLiteral("iso11929.ini");

TEST(GuidelineFile, ReadsItsLineAndKeepsTheOthers) {
    EXPECT_EQ(ParseGuideline(""), kDefaultGuideline);
    EXPECT_EQ(ParseGuideline("GuidelineValue=2.5\r\n"), 2.5);
    // A space before the equals sign means the key is not recognised, whereas spaces around the
    // whole line are ignored.
    EXPECT_EQ(ParseGuideline("Other=1\nGuidelineValue = 7\n"), kDefaultGuideline);
    EXPECT_EQ(ParseGuideline(" GuidelineValue=7 \n"), 7);
    for (const QByteArray bad :
         {"GuidelineValue=abc", "GuidelineValue=-1", "GuidelineValue=0", "GuidelineValue=inf"}) {
        EXPECT_EQ(ParseGuideline(bad), kDefaultGuideline) << bad.toStdString();
    }
    EXPECT_EQ(WithGuideline("", 12.5), QByteArray("GuidelineValue=12.5\r\n"));
    // The first matching line is replaced in place and the later duplicate dropped.
    EXPECT_EQ(WithGuideline("A=1\r\nGuidelineValue=3\r\nB=2\r\nGuidelineValue=4\r\n", 0.1),
              QByteArray("A=1\r\nGuidelineValue=0.1\r\nB=2\r\n"));
}

TEST(GuidelineFile, SavedInTheProgramFolderAndLoadedBack) {
    TestProgram t;
    const QDir home(t.folder.path());
    EXPECT_EQ(LoadGuideline(home).value, kDefaultGuideline);
    EXPECT_TRUE(LoadGuideline(home).error.isEmpty());
    // Both write calls return something that tests true on failure, hence ASSERT_FALSE for
    // success.
    ASSERT_FALSE(WriteFileAtomically(home.filePath(kFile), "Note=keep\r\n"));
    ASSERT_FALSE(SaveGuideline(home, 4.2));
    EXPECT_EQ(LoadGuideline(home).value, 4.2);
    EXPECT_EQ(ReadWholeFile(home.filePath(kFile)).bytes,
              QByteArray("Note=keep\r\nGuidelineValue=4.2\r\n"));
    // A file that cannot be read is never written over.
    QFile::remove(home.filePath(kFile));
    // A directory under the file's name makes reading fail, unlike a missing file, which loads the
    // default without an error.
    ASSERT_TRUE(home.mkdir(kFile));
    EXPECT_TRUE(SaveGuideline(home, 5));
    EXPECT_FALSE(LoadGuideline(home).error.isEmpty());
    EXPECT_EQ(LoadGuideline(home).value, kDefaultGuideline);
}

}  // namespace
}  // namespace kaven

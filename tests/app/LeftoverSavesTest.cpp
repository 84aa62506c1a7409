/*
 * Checks which files RemoveLeftoverSaves deletes from a program folder and which it spares. The
 * one test writes two lists of names into a temporary folder, adds a link where the system has
 * them, runs the removal once, then compares the disk, the returned list and the journal with
 * those lists.
 */
#include "app/LeftoverSaves.h"

#include "../evaluation/QStringPrinter.h"
#include "TestProgram.h"
#include "base/FileIo.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

TEST(LeftoverSaves, OnlyTheTemporaryFilesOfOurSavesAreRemoved) {
    TestProgram t;
    const QDir home(t.folder.path());
    for (const char* folder : {"DATA", "UCI", "POZ", "PLT"}) {
        ASSERT_TRUE(home.mkpath(QString::fromLatin1(folder)));
    }
    const QStringList ours = {u"DATA/SERIE.RAD.aQbRcS"_s, u"DATA/x.sp1.ZzYyXx"_s,
                              u"UCI/K1        .UCI.qWerTy"_s, u"kaven.cfg.AbcDef"_s,
                              u"MDI_KAVEN.INI.xXxxxx"_s, u"PLT/p.plt.AAAAAa"_s};
    // Near misses: no suffix, a .txt file, five letters, seven letters, digits among the six, a
    // folder other than the four made above. The last three have six letters too, but cased as
    // words are: all small, a leading capital, all capitals.
    const QStringList others = {u"DATA/SERIE.RAD"_s,        u"DATA/poznamky.txt.aQbRcS"_s,
                                u"DATA/SERIE.RAD.aQbRc"_s,  u"DATA/SERIE.RAD.aQbRcSd"_s,
                                u"DATA/SERIE.RAD.a1B2c3"_s, u"jiny/x.rad.aQbRcS"_s,
                                // copies a person made
                                u"DATA/SERIE.RAD.zaloha"_s, u"DATA/SERIE.RAD.Backup"_s,
                                u"DATA/SERIE.RAD.STAREE"_s};
    for (const QString& name : ours + others) {
        home.mkpath(QFileInfo(home.filePath(name)).path());
        ASSERT_FALSE(WriteFileAtomically(home.filePath(name), "x"));
    }
    // a link of that name is not ours, nor what it points at (a link there is
    // a shortcut, a plain file; Windows has no such link to test)
#ifdef Q_OS_UNIX
    ASSERT_TRUE(QFile::link(home.filePath(u"DATA/SERIE.RAD"_s), home.filePath(u"DATA/b.rad.linKAa"_s)));
    const QStringList links = {u"DATA/b.rad.linKAa"_s};
#else
    const QStringList links;
#endif

    const QStringList removed = RemoveLeftoverSaves(*t);
    EXPECT_EQ(removed.size(), ours.size());
    for (const QString& name : ours) {
        EXPECT_FALSE(QFile::exists(home.filePath(name))) << name.toStdString();
        EXPECT_TRUE(t.journal.lines.join(u'\n').contains(QDir::toNativeSeparators(home.filePath(name))))
            << name.toStdString();
    }
    for (const QString& name : others + links) {
        // exists() follows a link to its target, so isSymLink() lets the link count by itself.
        EXPECT_TRUE(QFileInfo(home.filePath(name)).exists() ||
                    QFileInfo(home.filePath(name)).isSymLink())
            << name.toStdString();
    }
}

}  // namespace
}  // namespace kaven

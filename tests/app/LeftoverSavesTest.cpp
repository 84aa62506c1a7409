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
    const QStringList ours = {u"DATA/SERIE.RAD.a1B2c3"_s, u"DATA/x.sp1.Zz9900"_s,
                              u"UCI/K1.UCI.qwerty"_s, u"kaven.cfg.Ab12Cd"_s,
                              u"MDI_KAVEN.INI.xxxxxx"_s, u"PLT/p.plt.AAAAAA"_s};
    const QStringList others = {u"DATA/SERIE.RAD"_s,      u"DATA/poznamky.txt.a1B2c3"_s,
                                u"DATA/SERIE.RAD.a1B2c"_s, u"DATA/SERIE.RAD.a1B2c3d"_s,
                                u"DATA/SERIE.RAD.a1-2c3"_s, u"jiny/x.rad.a1B2c3"_s};
    for (const QString& name : ours + others) {
        home.mkpath(QFileInfo(home.filePath(name)).path());
        ASSERT_FALSE(WriteFileAtomically(home.filePath(name), "x"));
    }
    // a link of that name is not ours, nor what it points at
    ASSERT_TRUE(QFile::link(home.filePath(u"DATA/SERIE.RAD"_s), home.filePath(u"DATA/b.rad.linkAA"_s)));

    const QStringList removed = RemoveLeftoverSaves(*t);
    EXPECT_EQ(removed.size(), ours.size());
    for (const QString& name : ours) {
        EXPECT_FALSE(QFile::exists(home.filePath(name))) << name.toStdString();
        EXPECT_TRUE(t.journal.lines.join(u'\n').contains(QDir::toNativeSeparators(home.filePath(name))))
            << name.toStdString();
    }
    for (const QString& name : others + QStringList{u"DATA/b.rad.linkAA"_s}) {
        EXPECT_TRUE(QFileInfo(home.filePath(name)).exists() ||
                    QFileInfo(home.filePath(name)).isSymLink())
            << name.toStdString();
    }
}

}  // namespace
}  // namespace kaven

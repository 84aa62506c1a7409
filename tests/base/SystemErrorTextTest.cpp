#include "base/FileIo.h"
#include "base/SystemErrorText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// ENOSPC gives one text under two different kinds, so a known code outranks the kind. With code 0
// the kind alone picks the text.
TEST(SystemErrorText, TheCodeSpeaksFirstThenTheKindOfFailure) {
    const struct {
        QFileDevice::FileError kind;
        int code;
        QString text;
    } cases[] = {
        {QFileDevice::WriteError, ENOSPC, u"Na disku není dost místa"_s},
        {QFileDevice::ResourceError, ENOSPC, u"Na disku není dost místa"_s},
        {QFileDevice::OpenError, EACCES, u"Přístup byl odepřen"_s},
        {QFileDevice::OpenError, EROFS, u"Disk je jen pro čtení"_s},
        {QFileDevice::OpenError, ENOENT, u"Soubor nebo složka neexistuje"_s},
        {QFileDevice::OpenError, EISDIR, u"Na místě souboru je složka"_s},
        {QFileDevice::OpenError, 0, u"Soubor nelze otevřít"_s},
        {QFileDevice::WriteError, 0, u"Do souboru nelze zapisovat"_s},
        {QFileDevice::ReadError, 0, u"Soubor nelze přečíst"_s},
        {QFileDevice::RenameError, 0, u"Soubor nelze přejmenovat"_s},
        {QFileDevice::UnspecifiedError, 0, u"Neznámá chyba při práci se souborem"_s},
        // A code the table does not know leaves the kind to speak.
        {QFileDevice::ReadError, 99999, u"Soubor nelze přečíst"_s},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SystemErrorText(c.kind, c.code), c.text) << c.code;
    }
}

// The reasons the program's boxes show for real failures of the file layer.
TEST(SystemErrorText, FailuresOfTheFileLayerAreDescribedInCzech) {
    QTemporaryDir dir;
    const QDir d(dir.path());
    ASSERT_FALSE(WriteFileAtomically(d.filePath(u"plain"_s), "x"));
    ASSERT_FALSE(WriteFileAtomically(d.filePath(u"ro"_s), "kept"));
    QFile::setPermissions(d.filePath(u"ro"_s), QFileDevice::ReadOwner);
    ASSERT_TRUE(d.mkdir(u"folder"_s));

#ifdef Q_OS_WIN
    // Windows says of a path through a file that the path is not there.
    const QString throughAFile = u"Soubor nebo složka neexistuje"_s;
#else
    const QString throughAFile = u"Část cesty není složka"_s;
#endif
    EXPECT_EQ(ReadWholeFile(d.filePath(u"none"_s)).error, u"Soubor nebo složka neexistuje"_s);
    EXPECT_EQ(ReadWholeFile(d.filePath(u"plain/x"_s)).error, throughAFile);
    EXPECT_EQ(ReadWholeFile(d.filePath(u"plain"_s), 0).error, u"Soubor je příliš velký"_s);
    EXPECT_EQ(WriteFileAtomically(d.filePath(u"missing/f"_s), "x"),
              u"Soubor nebo složka neexistuje"_s);
    EXPECT_EQ(WriteFileAtomically(d.filePath(u"plain/f"_s), "x"), throughAFile);
    EXPECT_EQ(WriteFileAtomically(d.filePath(u"ro"_s), "lost"), u"Soubor je jen pro čtení"_s);
    const FileContent folder = ReadWholeFile(d.filePath(u"folder"_s));
    EXPECT_FALSE(folder.ok);
    // A folder is refused before it is opened, as every file that is no
    // regular file is.
    EXPECT_EQ(folder.error, QDir::toNativeSeparators(d.filePath(u"folder"_s)) +
                                u" je složka, ne soubor."_s);
}

}  // namespace
}  // namespace kaven

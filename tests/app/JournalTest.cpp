/*
 * Tests the event journal against real files in temporary folders, with a clock that moves only
 * when told to, so that whole lines can be compared byte for byte. The last test turns to the
 * settings file and the copy of it that each save leaves behind.
 */
#include "FakeClock.h"
#include "TestProgram.h"
#include "app/FileJournal.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

TEST(FileJournal, OneUtf8LinePerEventWithLocalDateAndTime) {
    QTemporaryDir dir;
    FakeClock clock(QDateTime(QDate(2026, 3, 14), QTime(9, 5, 7)));
    FileJournal journal(dir.path(), clock);
    journal.Add(u"Program spuštěn"_s);
    // 61 000 ms turn 09:05:07 into 09:06:08.
    clock.Advance(61000);
    journal.Add(u"dva\r\nřádky"_s);
    // CR and LF become one space each, hence the two spaces in the second event: a line break
    // inside an event would split its line.
    EXPECT_EQ(ReadWholeFile(journal.Path()).bytes,
              u"2026-03-14 09:05:07  Program spuštěn\n2026-03-14 09:06:08  dva  řádky\n"_s.toUtf8());
}

TEST(FileJournal, RotatesAtItsLimitAndMendsACutLine) {
    QTemporaryDir dir;
    FakeClock clock;
    FileJournal journal(dir.path(), clock, 100);
    // A line cut short, as a full disk leaves it.
    ASSERT_FALSE(WriteFileAtomically(journal.Path(), "2026-03-14 09:30:00  utrž"));
    // The cut line has no line end, so the journal must close it before it adds its own line.
    journal.Add(u"a"_s);
    EXPECT_EQ(ReadWholeFile(journal.Path()).bytes,
              "2026-03-14 09:30:00  utr\xC5\xBE\n2026-03-14 09:30:00  a\n");
    // The file holds 50 bytes by now and each of these lines takes 32. The 210 bytes cannot fit
    // into two files of 100, so the oldest lines have to be dropped.
    for (int i = 0; i < 5; ++i) {
        journal.Add(u"událost %1"_s.arg(i));
    }
    const QByteArray current = ReadWholeFile(journal.Path()).bytes;
    const QByteArray older = ReadWholeFile(journal.Path() + u".1"_s).bytes;
    EXPECT_LE(current.size(), 100);
    EXPECT_LE(older.size(), 100);
    EXPECT_TRUE(current.endsWith("  událost 4\n"));
    // Nothing but the two files: no third generation piles up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{u"kaven.log"_s, u"kaven.log.1"_s}));
}

TEST(FileJournal, AFolderThatCannotBeWrittenIsNoFailure) {
    FakeClock clock;
    FileJournal journal(u"/nonexistent/folder"_s, clock);
    journal.Add(u"nic"_s);
    EXPECT_FALSE(QFile::exists(journal.Path()));
}

TEST(PreviousVersion, TheSettingsKeepTheVersionBeforeTheLastSave) {
    TestProgram p;
    const QString path = p.File(u"kaven.cfg"_s);
    // The first save needs a file to set aside; an empty one makes its copy easy to recognise.
    ASSERT_FALSE(WriteFileAtomically(path, QByteArray()));
    p->settings.Hv[1] = 600;
    SaveSettings(*p);
    EXPECT_EQ(ReadWholeFile(path + u".bak"_s).bytes, QByteArray());
    const QByteArray first = ReadWholeFile(path).bytes;
    // Another voltage makes the second save differ from the first, so the two versions cannot be
    // confused.
    p->settings.Hv[1] = 700;
    SaveSettings(*p);
    EXPECT_EQ(ReadWholeFile(path + u".bak"_s).bytes, first);
    EXPECT_NE(ReadWholeFile(path).bytes, first);
    // The journal names each save.
    EXPECT_EQ(p.journal.lines.back(), u"Uložen soubor "_s + QDir::toNativeSeparators(path));
}

}  // namespace
}  // namespace kaven

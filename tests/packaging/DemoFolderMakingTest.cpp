// kaven-demo-folder given a folder relative to where it runs, and a demo
// folder whose making fails half-way.

#include "DemoFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// A fixed moment, so the result does not depend on the day the test runs.
const QDateTime kToday(QDate(2026, 12, 18), QTime(9, 30));

TEST(DemoFolderMaking, ARelativeFolderIsMadeWhereItIsNamed) {
    const QTemporaryDir where;
    QProcess maker;
    maker.setWorkingDirectory(where.path());
    maker.start(QStringLiteral(KAVEN_DEMO_FOLDER_EXE),
                {u"demo"_s, u"--today"_s, u"18.12.2026 09:30"_s});
    // Allows two minutes; a maker that hangs fails here, before its exit code is read.
    ASSERT_TRUE(maker.waitForFinished(120000));
    EXPECT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
    const QDir demo(where.filePath(u"demo"_s));
    EXPECT_TRUE(QFileInfo(demo.filePath(u"zvuky/hejty.wav"_s)).isFile());
    EXPECT_TRUE(QFileInfo(demo.filePath(u"kaven.cfg"_s)).isFile());
    // A relative path applied twice would show up as demo/demo.
    EXPECT_FALSE(demo.exists(u"demo"_s));
    EXPECT_TRUE(QString::fromLocal8Bit(maker.readAllStandardOutput())
                    .startsWith(QDir::toNativeSeparators(demo.absolutePath())));
}

// Files larger than a few hundred bytes cannot be written: the making fails
// at its first larger file, with folders and small files already made.
struct SmallFilesOnly {
    SmallFilesOnly() {
        ::getrlimit(RLIMIT_FSIZE, &old);
        // Going over the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write fail with an error that BuildDemoFolder can report.
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered; the hard one stays, so the destructor may raise it again
        // without special rights.
        small.rlim_cur = 300;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~SmallFilesOnly() {
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    }
    // A copy would put the old limit and handler back a second time, perhaps while another guard
    // is still in force.
    SmallFilesOnly(const SmallFilesOnly&) = delete;
    SmallFilesOnly& operator=(const SmallFilesOnly&) = delete;
    rlimit old{};
    void (*oldHandler)(int) = nullptr;
};

TEST(DemoFolderMaking, AFailureLeavesNothingHalfMade) {
    const QTemporaryDir where;
    const QString missing = where.filePath(u"novy"_s);
    const QString empty = where.filePath(u"prazdny"_s);
    ASSERT_TRUE(QDir().mkdir(empty));
    for (const QString& folder : {missing, empty}) {
        SCOPED_TRACE(folder.toStdString());
        DemoFolderResult result;
        {
            // The limit covers the making alone and is lifted before the checks, whose own output
            // might go to a file.
            const SmallFilesOnly limit;
            result = BuildDemoFolder(folder, kToday);
        }
        EXPECT_FALSE(result.content);
        EXPECT_FALSE(result.error.isEmpty());
        // A folder that was not there must be gone again, while one that stood empty must remain
        // and be empty, hidden files included.
        if (folder == missing) {
            EXPECT_FALSE(QFileInfo::exists(folder));
        } else {
            EXPECT_TRUE(QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
                << QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(u' ').toStdString();
        }
    }
}

}  // namespace
}  // namespace kaven

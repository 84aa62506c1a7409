// Every save of kaven-cli, traced at the system calls: after the rename that
// puts the new file in place, the file's folder is synced, so a save reported
// done cannot come back as the old file after a power cut.

#include "../evaluation/QStringPrinter.h"
#include "base/FileIo.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// The system calls of one kaven-cli run, one line each; empty when strace
// cannot trace here (a container without ptrace).
QStringList Trace(const QString& home, const QStringList& arguments, QString* why) {
    const QString strace = QStandardPaths::findExecutable(u"strace"_s);
    if (strace.isEmpty()) {
        *why = u"strace is not installed (scripts/setup installs it)"_s;
        return {};
    }
    const QString log = QDir(home).filePath(u"trace.txt"_s);
    QProcess process;
    // The leak checker of a sanitizer build cannot work under a tracer.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"ASAN_OPTIONS"_s,
                       environment.value(u"ASAN_OPTIONS"_s) + u":detect_leaks=0"_s);
    process.setProcessEnvironment(environment);
    process.start(strace, QStringList{u"-f"_s, u"-qq"_s, u"-o"_s, log, u"-e"_s,
                                      u"trace=openat,open,rename,renameat,renameat2,linkat,"
                                      "fsync,fdatasync,close"_s,
                                      QStringLiteral(KAVEN_CLI), u"--home"_s, home} +
                  arguments);
    if (!process.waitForFinished(60000)) {
        *why = u"strace did not finish"_s;
        return {};
    }
    const QByteArray err = process.readAllStandardError();
    if (err.contains("ptrace") || err.contains("Operation not permitted")) {
        *why = u"strace cannot trace here: "_s + QString::fromLocal8Bit(err.trimmed());
        return {};
    }
    QStringList lines = QString::fromLocal8Bit(ReadWholeFile(log).bytes).split(u'\n');
    QFile::remove(log);
    return lines;
}

// For each rename or link onto a file of `folder`: whether the folder was opened as
// a folder and synced after it.
QStringList RenamesWithoutFolderSync(const QStringList& trace, const QString& folder) {
    // A new file is linked into place, an existing one renamed over.
    static const QRegularExpression rename(u"(?:rename(?:at2?)?|linkat)\\(.*\"([^\"]+)\"[^\"]*\\)\\s+= 0"_s);
    static const QRegularExpression openFolder(u"open(?:at)?\\(.*\"([^\"]+)\", [^)]*O_DIRECTORY[^)]*\\)\\s+= (\\d+)"_s);
    static const QRegularExpression fsync(u"f(?:data)?sync\\((\\d+)\\)\\s+= 0"_s);
    QStringList unsynced;
    for (qsizetype i = 0; i < trace.size(); ++i) {
        const auto renamed = rename.match(trace[i]);
        if (!renamed.hasMatch() || QFileInfo(renamed.captured(1)).absolutePath() != folder) {
            continue;
        }
        bool synced = false;
        QString folderHandle;
        for (qsizetype j = i + 1; j < trace.size() && !synced; ++j) {
            if (const auto opened = openFolder.match(trace[j]);
                opened.hasMatch() && QDir(opened.captured(1)) == QDir(folder)) {
                folderHandle = opened.captured(2);
            } else if (const auto synced_ = fsync.match(trace[j]);
                       synced_.hasMatch() && synced_.captured(1) == folderHandle) {
                synced = true;
            }
        }
        if (!synced) {
            unsynced.append(trace[i]);
        }
    }
    return unsynced;
}

TEST(FolderSync, FollowsEveryRenameOfASave) {
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(u"DATA"_s));
    const QString data = QDir(home.path()).filePath(u"DATA"_s);
    const QString file = QDir(data).filePath(u"serie.rad"_s);
    QByteArray row;
    for (int c = 0; c < 25; ++c) {
        row += "\t";
    }
    ASSERT_FALSE(WriteFileAtomically(
        file, "NEW\r\n 1 \r\nK\xF3" "d" + row + "\r\n" + row + "\r\nK\xF3" "d" + row + "\r\n" +
                  row + "\r\n"));
    QString why;
    const QStringList trace = Trace(home.path(), {u"evaluate"_s, file}, &why);
    if (trace.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    const auto renames = trace.filter(QRegularExpression(u"rename.*serie\\.rad\"\\)\\s+= 0"_s));
    ASSERT_EQ(renames.size(), 1) << trace.join(u'\n').toStdString();
    EXPECT_EQ(RenamesWithoutFolderSync(trace, data), QStringList());
    // a new file, linked into place: the same
    const QStringList again =
        Trace(home.path(), {u"evaluate"_s, file, u"-o"_s, QDir(data).filePath(u"jiny.rad"_s)}, &why);
    EXPECT_EQ(RenamesWithoutFolderSync(again, data), QStringList());
    EXPECT_FALSE(again.filter(QRegularExpression(u"linkat.*jiny\\.rad\" *, "_s)).isEmpty())
        << again.join(u'\n').toStdString();
}

}  // namespace
}  // namespace kaven

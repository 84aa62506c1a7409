// kaven-cli print, run as a separate process.

#include "PdfText.h"
#include "PrintFixture.h"
#include "TestProgram.h"
#include "base/FileIo.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Runs kaven-cli print as a child process and judges it by its exit code, its error text and the
// PDF it leaves. SetUp fills the tables of a program folder and writes them to a results file
// there; Cli() then passes that folder with --home, so the child works on what the fixture wrote.
// Exit code 0 goes with a written PDF, 2 with the usage message and 3 with a file that cannot be
// read or written.
struct CliRun {
    int exitCode;
    QString err;
};

class PrintCommand : public testing::Test {
protected:
    void SetUp() override {
        // The folder has to exist before Write() puts the results file into it.
        QDir(t.folder.path()).mkpath(u"DATA"_s);
        FillPrintedTables(t->Tables);
        ASSERT_TRUE(ResultsFileBuilder(t->Tables).Write(In()));
    }
    QString In() const { return t.File(u"DATA/vzorky.rad"_s); }
    QString Out() const { return t.File(u"out.pdf"_s); }

    CliRun Cli(const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The tests look for Czech messages decoded with fromUtf8, so the child gets a UTF-8
        // locale whatever the machine's own is.
        environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KAVEN_CLI),
                      QStringList{u"--home"_s, t.folder.path(), u"print"_s} + arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    }

    TestProgram t;
};

TEST_F(PrintCommand, WritesTheTracksAsTheDialogPrintsThem) {
    ASSERT_EQ(Cli({In(), u"-o"_s, Out()}).exitCode, 0);
    ASSERT_EQ(pdf::PageCount(Out()), 2);
    const QSizeF size = pdf::PageSize(Out(), 1);
    EXPECT_GT(size.width(), size.height());
    const QString first = pdf::PageText(Out(), 1);
    // The caption the main window shows after loading the file (the text
    // extraction makes one blank of its two).
    EXPECT_TRUE(first.contains(u"KAVEN ["_s + QDir::toNativeSeparators(In()).toUpper() + u']'))
        << first.toStdString();
    EXPECT_TRUE(first.contains(u"Trasa č.1"_s));
    EXPECT_TRUE(first.contains(u"A-101"_s));
    const QString second = pdf::PageText(Out(), 2);
    EXPECT_TRUE(second.contains(u"Trasa č.2"_s));
    EXPECT_TRUE(second.contains(u"B-202"_s));

    // The same output path again: one page where there were two shows that this run replaced the
    // first PDF.
    ASSERT_EQ(Cli({u"--tracks"_s, u"2"_s, In(), u"-o"_s, Out()}).exitCode, 0);
    ASSERT_EQ(pdf::PageCount(Out()), 1);
    const QString only = pdf::PageText(Out(), 1);
    EXPECT_TRUE(only.contains(u"VZORKY.RAD"_s));
    EXPECT_TRUE(only.contains(u"Trasa č.2"_s));
    EXPECT_FALSE(only.contains(u"Trasa č.1"_s));
}

TEST_F(PrintCommand, BadArgumentsAreUsageErrorsAndWriteNothing) {
    // In turn: nothing at all, no output, -o without its value, track 3 where the tables are 1 and
    // 2, and a second file argument.
    const QStringList cases[] = {
        {},
        {In()},
        {In(), u"-o"_s},
        {In(), u"-o"_s, Out(), u"--tracks"_s, u"3"_s},
        {In(), u"-o"_s, Out(), u"extra"_s},
    };
    for (const QStringList& arguments : cases) {
        const CliRun run = Cli(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.err.contains(u"použití:"_s));
        EXPECT_FALSE(QFile::exists(Out()));
    }
}

TEST_F(PrintCommand, AFileThatCannotBeReadOrWrittenFailsAndKeepsTheOldPdf) {
    // A false result means the write succeeded. Without this content in place the check after the
    // failed read would prove nothing.
    ASSERT_FALSE(WriteFileAtomically(Out(), "old"));
    const CliRun missing = Cli({t.File(u"DATA/none.rad"_s), u"-o"_s, Out()});
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_TRUE(missing.err.contains(u"Chyba: "_s)) << missing.err.toStdString();
    EXPECT_EQ(ReadWholeFile(Out()).bytes, "old");

    // The input is good here and the folder "missing" is not created, so the output alone makes
    // the run fail.
    const CliRun unwritable = Cli({In(), u"-o"_s, t.File(u"missing/out.pdf"_s)});
    EXPECT_EQ(unwritable.exitCode, 3);
    EXPECT_TRUE(unwritable.err.contains(u"nelze zapsat"_s)) << unwritable.err.toStdString();
}

}  // namespace
}  // namespace kaven

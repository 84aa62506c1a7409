// kaven-cli print --printer against a print system of the test's own: what
// the print system took comes out as a PDF page, what it refused is said and
// fails, and a scheduler that comes back prints the next job.

#include "PdfText.h"
#include "PrintFixture.h"
#include "PrivatePrintSystem.h"
#include "TestProgram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kaven {
namespace {

// Sends jobs through kaven-cli to a print system shared by the whole suite and reads back the PDFs
// it produced. SetUp brings that system to a running, accepting state before each test and writes
// fresh tables; Cli() points the child at it through the environment, and ExpectPrintedPage()
// waits for the result. Printed files pile up from test to test, so expected counts are relative
// to the number found at the start. The mute scheduler test at the end stands apart from the
// fixture and needs only a socket.
struct CliRun {
    int exitCode;
    QString out;
    QString err;
};

class PrintQueue : public testing::Test {
protected:
    // Started once for all tests of the suite. A failed start leaves system_ null and the reason
    // in why_, which SetUp turns into a skip of each test instead of a failure.
    static void SetUpTestSuite() {
        system_ = new PrivatePrintSystem;
        if (!system_->Start(&why_)) {
            delete system_;
            system_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete system_;
        system_ = nullptr;
    }

    void SetUp() override {
        if (system_ == nullptr) {
            std::printf("no print system of the test's own: %s\n", why_.toUtf8().constData());
            GTEST_SKIP() << why_.toStdString();
        }
        QString started;
        // Start() is called again although the suite has started the system, because a test may
        // have stopped it; Accept() likewise undoes an earlier Reject(). This keeps the tests
        // independent of their order.
        ASSERT_TRUE(system_->Start(&started)) << started.toStdString();
        ASSERT_TRUE(system_->Accept());
        QDir(t.folder.path()).mkpath(u"DATA"_s);
        FillPrintedTables(t->Tables);
        ASSERT_TRUE(ResultsFileBuilder(t->Tables).Write(In()));
    }
    QString In() const { return t.File(u"DATA/vzorky.rad"_s); }

    CliRun Cli(const QStringList& arguments) const {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
        environment.insert(u"CUPS_SERVER"_s, system_->Server());
        // CUPS clients let these two variables name the default destination. One set on the
        // developer's machine would otherwise decide where a bare --printer goes.
        environment.remove(u"PRINTER"_s);
        environment.remove(u"LPDEST"_s);
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KAVEN_CLI),
                      QStringList{u"--home"_s, t.folder.path(), u"print"_s} + arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // The newest printed PDF holds the first page of the tables.
    void ExpectPrintedPage(int count) const {
        // The job is printed after the command has ended, hence the wait. It also guards back(),
        // which needs a list that is not empty: on a timeout the assertion leaves this helper. The
        // text checked below is track 1's, so a job of track 2 alone cannot use it.
        ASSERT_TRUE(system_->WaitPrinted(count, 30s)) << system_->Log().toStdString();
        const QString printed = system_->Printed().back();
        EXPECT_GE(pdf::PageCount(printed), 1);
        const QString text = pdf::PageText(printed, 1);
        EXPECT_TRUE(text.contains(u"VZORKY.RAD]"_s)) << text.toStdString();
        EXPECT_TRUE(text.contains(u"A-101"_s)) << text.toStdString();
    }

    // Null means that no print system could be started; SetUp tests for this before any other use.
    static PrivatePrintSystem* system_;
    static QString why_;
    TestProgram t;
};

PrivatePrintSystem* PrintQueue::system_ = nullptr;
QString PrintQueue::why_;

TEST_F(PrintQueue, TheDefaultQueueOrANamedOneTakesTheJobAndAPageComesOut) {
    // With 3 files printed by earlier tests, the two jobs here are awaited as the 4th and the 5th.
    const int before = static_cast<int>(system_->Printed().size());
    // An option follows --printer directly, so no queue is named and the default one takes the
    // job.
    const CliRun byDefault = Cli({In(), u"--printer"_s, u"--tracks"_s, u"1"_s});
    ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err.toStdString();
    // MultilineOption lets ^ and $ match at line ends, so the job line may stand among other
    // output.
    EXPECT_TRUE(byDefault.out.contains(
        QRegularExpression(u"^Job=PDF-\\d+$"_s, QRegularExpression::MultilineOption)))
        << byDefault.out.toStdString();
    ExpectPrintedPage(before + 1);

    const CliRun named = Cli({In(), u"--printer"_s, u"PDF"_s});
    ASSERT_EQ(named.exitCode, 0) << named.err.toStdString();
    ExpectPrintedPage(before + 2);
    // Without --tracks both tables are printed, one page for each track.
    EXPECT_EQ(pdf::PageCount(system_->Printed().back()), 2);
}

TEST_F(PrintQueue, ARefusedJobIsSaidAndFails) {
    struct Case {
        QString queue;
        QString reason;
    };
    const Case cases[] = {
        {u"PDF"_s, u"Tiskárna PDF nepřijímá tiskové úlohy."_s},
        {u"CHYBI"_s, u"Tiskárna CHYBI v tiskovém systému není."_s},
    };
    // The queue stays closed after this test; the next SetUp opens it again. The second case fails
    // for another reason, its queue does not exist.
    ASSERT_TRUE(system_->Reject());
    for (const Case& refused : cases) {
        const CliRun run = Cli({In(), u"--printer"_s, refused.queue});
        EXPECT_EQ(run.exitCode, 3) << refused.queue.toStdString();
        EXPECT_TRUE(
            run.err.contains(u"Chyba: Výsledky se nepodařilo vytisknout. "_s + refused.reason))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty() || !run.out.contains(u"Job="_s));
    }
    // A refusal must not leave a job behind that would print later and upset the counts of other
    // tests.
    EXPECT_EQ(system_->PendingJobs(), QString());
}

TEST_F(PrintQueue, AStoppedSchedulerIsSaidAndTheNextPrintAfterItsReturnPrints) {
    const int before = static_cast<int>(system_->Printed().size());
    ASSERT_TRUE(system_->Stop());
    const CliRun down = Cli({In(), u"--printer"_s});
    EXPECT_EQ(down.exitCode, 3);
    EXPECT_TRUE(
        down.err.contains(u"Chyba: Výsledky se nepodařilo vytisknout. Tiskový systém neběží."_s))
        << down.err.toStdString();

    QString why;
    // The same fixture and input print once the scheduler is back. The attempt made while it was
    // down adds nothing to the expected count.
    ASSERT_TRUE(system_->Start(&why)) << why.toStdString();
    const CliRun back = Cli({In(), u"--printer"_s});
    ASSERT_EQ(back.exitCode, 0) << back.err.toStdString();
    ExpectPrintedPage(before + 1);
}

TEST_F(PrintQueue, APdfAndAQueueAtOnce) {
    const int before = static_cast<int>(system_->Printed().size());
    const QString out = t.File(u"out.pdf"_s);
    const CliRun both = Cli({In(), u"-o"_s, out, u"--printer"_s, u"--tracks"_s, u"2"_s});
    ASSERT_EQ(both.exitCode, 0) << both.err.toStdString();
    // The PDF can be read at once, since the command that wrote it has ended; the queue's copy has
    // to be waited for.
    EXPECT_EQ(pdf::PageCount(out), 1);
    ASSERT_TRUE(system_->WaitPrinted(before + 1, 30s));
    EXPECT_EQ(pdf::PageCount(system_->Printed().back()), 1);
}

#ifndef _WIN32
// A socket that takes connections and never reads from them: a scheduler that
// hangs.
class MuteScheduler {
public:
    // Binds and listens but does not accept: the kernel completes connections into the backlog of
    // 16, so a client connects and then waits for an answer. The zeroed address and the copy of at
    // most size - 1 bytes keep the path terminated. If a step fails, the later ones are not tried
    // and listening_ stays false.
    explicit MuteScheduler(const QString& path) : path_(QFile::encodeName(path)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.constData(), sizeof address.sun_path - 1);
        socket_ = socket(AF_UNIX, SOCK_STREAM, 0);
        listening_ =
            socket_ >= 0 &&
            bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
            listen(socket_, 16) == 0;
    }
    ~MuteScheduler() {
        if (socket_ >= 0) {
            close(socket_);
        }
    }
    // A copy would close the same descriptor a second time.
    MuteScheduler(const MuteScheduler&) = delete;
    MuteScheduler& operator=(const MuteScheduler&) = delete;
    bool Listening() const { return listening_; }

private:
    QByteArray path_;
    int socket_ = -1;
    bool listening_ = false;
};

// A scheduler that takes the connection and never answers holds the command
// only for a bounded time, and is said to.
TEST(PrintQueueMute, AMuteSchedulerIsGivenUpAndSaid) {
    // No fixture here: the test needs no real print system and so also runs where the others are
    // skipped.
    TestProgram t;
    QDir(t.folder.path()).mkpath(u"DATA"_s);
    FillPrintedTables(t->Tables);
    const QString in = t.File(u"DATA/vzorky.rad"_s);
    ASSERT_TRUE(ResultsFileBuilder(t->Tables).Write(in));
    // Declared before the scheduler, so the socket is closed before its folder is removed.
    const QTemporaryDir folder;
    const QString server = QDir(folder.path()).filePath(u"mute.sock"_s);
    const MuteScheduler mute(server);
    ASSERT_TRUE(mute.Listening());

    // Once for the default queue and once for a named one, as each has to give up in time.
    for (const QStringList& printer :
         {QStringList{u"--printer"_s}, QStringList{u"--printer"_s, u"PDF"_s}}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"CUPS_SERVER"_s, server);
        process.setProcessEnvironment(environment);
        QElapsedTimer took;
        took.start();
        process.start(QStringLiteral(KAVEN_CLI),
                      QStringList{u"--home"_s, t.folder.path(), u"print"_s, in} + printer);
        // The wait is longer than the 30 s allowed below, so a command that gives up after 40 s
        // still ends and is reported as too slow.
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_LT(took.elapsed(), 30000);
        EXPECT_EQ(process.exitCode(), 3);
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(
            err.contains(u"Chyba: Výsledky se nepodařilo vytisknout. Tiskový systém neodpovídá."_s))
            << err.toStdString();
    }
}
#endif

}  // namespace
}  // namespace kaven

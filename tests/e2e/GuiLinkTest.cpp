// The program under a real X server with kaven-sim on a pseudo-terminal as
// its instrument: what the operator sees and what the program keeps when the
// instrument's adapter goes away, chatters, or is named wrongly. Each program
// runs in a child process; this process measures it from /proc. Processor
// time is a figure of bench/run, not a check here.

#include "Await.h"
#include "BoxAnswers.h"
#include "ChamberRegister.h"
#include "SimInstrument.h"
#include "app/ui/MDIkaven.h"
#include "base/FileIo.h"
#include "link/InstrumentLink.h"
#include "shell/KavenMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

std::string g_executable;

using Instrument = SimInstrument;

// The bytes a process has read so far (from files, pipes and terminals
// alike), and its resident memory in kB, from /proc.
qint64 BytesRead(pid_t pid) {
    for (const QByteArray& line : ReadWholeFile(u"/proc/%1/io"_s.arg(pid)).bytes.split('\n')) {
        if (line.startsWith("rchar:")) {
            return line.mid(6).trimmed().toLongLong();
        }
    }
    return -1;
}

long ResidentKb(pid_t pid) {
    for (const QByteArray& line : ReadWholeFile(u"/proc/%1/status"_s.arg(pid)).bytes.split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return -1;
}

class GuiLink : public testing::Test {
protected:
    void SetUp() override {
        WriteChamberRegister(home.path());
        ASSERT_FALSE(WriteFileAtomically(File(u"kaven.cfg"_s), QByteArray("\1\0", 2)));
        ASSERT_FALSE(WriteFileAtomically(File(u"porty.ini"_s), (u"1="_s + File(u"instrument"_s) + u"\n"_s).toLocal8Bit()));
    }
    void TearDown() override {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            waitpid(child_, nullptr, 0);
        }
    }
    QString File(const QString& name) const { return QDir(home.path()).filePath(name); }
    QString Facts() const { return QString::fromUtf8(ReadWholeFile(File(u"facts.txt"_s)).bytes); }

    // Points the port's name at `device`, as a re-plugged adapter that comes
    // back under the same name: the link is moved in one step.
    void PlugIn(const QString& device) {
        QFile::remove(File(u"instrument.new"_s));
        ASSERT_TRUE(QFile::link(device, File(u"instrument.new"_s)));
        ASSERT_EQ(::rename(File(u"instrument.new"_s).toLocal8Bit().constData(),
                           File(u"instrument"_s).toLocal8Bit().constData()),
                  0);
    }

    // Starts the program in a child process; `onShown` runs in it once the
    // main window is shown.
    void StartProgram(const std::function<void(MDIkaven&)>& onShown) {
        child_ = fork();
        if (child_ == 0) {
            MainHooks hooks;
            const QString log = File(u"boxes.log"_s);
            hooks.onStarted = [log](QApplication&) { AnswerBoxes(log); };
            hooks.onShown = onShown;
            std::string homeArg = home.path().toStdString();
            std::vector<char*> argv = {g_executable.data(), const_cast<char*>("--home"),
                                       homeArg.data(), nullptr};
            int argc = 3;
            _exit(KavenMain(argc, argv.data(), hooks));
        }
        ASSERT_GT(child_, 0);
    }

    // Waits until the child has noted `fact`, at most `ms`.
    bool AwaitFact(const QString& fact, int ms) {
        return Await([&] { return Facts().contains(fact); }, ms);
    }

    // The child's exit code, or -1 when it did not end within `ms`.
    int AwaitExit(int ms) {
        int status = 0;
        const bool ended = Await([&] { return waitpid(child_, &status, WNOHANG) == child_; }, ms);
        if (!ended) {
            return -1;
        }
        child_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    QTemporaryDir home;
    pid_t child_ = -1;
};

// Inside the program: notes a fact in the facts file.
void Note(const QString& home, const QString& fact) {
    QFile file(QDir(home).filePath(u"facts.txt"_s));
    if (file.open(QIODevice::Append)) {
        file.write((fact + u'\n').toUtf8());
    }
}

// Inside the program: runs `step` every 50 ms until it returns true.
void Every50Ms(QObject* owner, std::function<bool()> step) {
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, [timer, step = std::move(step)] {
        if (step()) {
            timer->stop();
        }
    });
    timer->start(50);
}

TEST_F(GuiLink, ADeviceGoneWhileIdleCostsNothingAndComesBackOnTheNextCommand) {
    const QString framesB = File(u"frames-b.txt"_s);
    auto first = std::make_unique<Instrument>(QStringList{u"--fault"_s, u"vanish-idle"_s});
    ASSERT_FALSE(first->Device().isEmpty());
    PlugIn(first->Device());
    const QString homePath = home.path();
    StartProgram([homePath](MDIkaven& window) {
        Note(homePath, u"shown|"_s + (window.LinkUpShown() ? u"up"_s : u"down"_s));
        Every50Ms(&window, [&window, homePath, phase = 0]() mutable {
            if (phase == 0 && window.StatusText() == kLinkLostText) {
                Note(homePath, u"lost|"_s + (window.LinkUpShown() ? u"up"_s : u"down"_s) + u'|' +
                                   (window.LinkPictureConnected() ? u"connected"_s : u"not connected"_s));
                phase = 1;
            } else if (phase == 1 && QFileInfo::exists(QDir(homePath).filePath(u"go"_s))) {
                for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
                    if (button->text() == u"Přenos dat") {
                        button->click();
                        break;
                    }
                }
                Note(homePath, u"after|"_s + window.StatusText());
                QTimer::singleShot(0, [] { std::_Exit(0); });
                return true;
            }
            return false;
        });
    });
    ASSERT_TRUE(AwaitFact(u"shown|up"_s, 30000)) << Facts().toStdString();
    ASSERT_TRUE(first->Gone(5000));
    ASSERT_TRUE(AwaitFact(u"lost|"_s, 5000)) << Facts().toStdString();
    EXPECT_TRUE(Facts().contains(u"lost|down|not connected\n"_s)) << Facts().toStdString();

    // the adapter plugged in again under the same name
    Instrument second({u"--record"_s, framesB});
    ASSERT_FALSE(second.Device().isEmpty());
    PlugIn(second.Device());
    ASSERT_FALSE(WriteFileAtomically(File(u"go"_s), "go"));
    EXPECT_EQ(AwaitExit(30000), 0);
    EXPECT_TRUE(Facts().contains(u"after|Data byla přenesena.\n"_s)) << Facts().toStdString();
    EXPECT_TRUE(ReadWholeFile(framesB).bytes.contains(" R 00 00\n"));
    EXPECT_EQ(ReadWholeFile(File(u"boxes.log"_s)).bytes, QByteArray());
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

TEST_F(GuiLink, AChatteringDeviceWhileIdleGrowsNoMemory) {
    if (kAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer holds freed memory in its quarantine, so the resident "
                        "size shows no bound here; the debug and release builds measure it";
    }
    Instrument chatty({u"--fault"_s, u"chatter"_s});
    ASSERT_FALSE(chatty.Device().isEmpty());
    PlugIn(chatty.Device());
    const QString homePath = home.path();
    StartProgram([homePath](MDIkaven& window) {
        Note(homePath, u"shown|"_s + (window.LinkUpShown() ? u"up"_s : u"down"_s));
    });
    ASSERT_TRUE(AwaitFact(u"shown|up"_s, 30000)) << Facts().toStdString();
    // about 1 MB a second arrives: the first megabyte read settles the
    // program, of the next five none may stay
    constexpr qint64 kMegabyte = 1024 * 1024;
    const qint64 start = BytesRead(child_);
    ASSERT_TRUE(Await([&] { return BytesRead(child_) - start >= kMegabyte; }, 30000))
        << "the chatter is not read";
    const long rss0 = ResidentKb(child_);
    const qint64 settled = BytesRead(child_);
    ASSERT_TRUE(Await([&] { return BytesRead(child_) - settled >= 5 * kMegabyte; }, 60000))
        << "the chatter is not read";
    const long grown = ResidentKb(child_) - rss0;
    EXPECT_LT(grown, 1024) << "grew by " << grown << " kB";
}

TEST_F(GuiLink, ADeviceNameWithAControlCharacterIsRefusedAtStartUp) {
    ASSERT_FALSE(WriteFileAtomically(File(u"porty.ini"_s), QByteArray("1=/dev/tty\x01S0\r\n")));
    const QString homePath = home.path();
    StartProgram([homePath](MDIkaven& window) {
        Note(homePath, u"shown|"_s + window.StatusText());
        QTimer::singleShot(100, [] { std::_Exit(0); });
    });
    EXPECT_EQ(AwaitExit(30000), 0);
    EXPECT_TRUE(Facts().startsWith(u"shown|"_s)) << Facts().toStdString();
    const QString boxes = QString::fromUtf8(ReadWholeFile(File(u"boxes.log"_s)).bytes);
    EXPECT_TRUE(boxes.startsWith(
        u"Chyba komunikace|Název zařízení portu COM1 (soubor porty.ini: „/dev/tty\\x01S0“) obsahuje řídicí znak"_s))
        << boxes.toStdString();
    EXPECT_TRUE(boxes.contains(u"Chyba komunikace|Komunikace s MCA nenavázána.\n"_s));
}

}  // namespace
}  // namespace kaven

int main(int argc, char** argv) {
    kaven::g_executable = argv[0];
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

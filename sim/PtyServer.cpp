/*
 * Carries bytes between a pseudo-terminal and the instrument model, driven by Qt's event loop.
 * Start opens the master side; bytes arriving there pass through OnReadable into the model, and
 * Flush moves whatever is due back to the line. Schedule arms a single-shot timer for the next due
 * moment, so Flush and Schedule keep each other going without polling. The times given to the
 * model are milliseconds since the server was constructed.
 */
#include "PtyServer.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace kaven::sim {

namespace {

constexpr qsizetype kUnsentBound = 64 * 1024;

}  // namespace

PtyServer::PtyServer(InstrumentModel& model) : model_(model) {
    flushTimer_.setSingleShot(true);
    flushTimer_.setTimerType(Qt::PreciseTimer);
    connect(&flushTimer_, &QTimer::timeout, this, &PtyServer::Flush);
    clock_.start();
}

PtyServer::~PtyServer() {
    // The notifier watches master_, so it has to go before that descriptor is closed.
    readable_.reset();
    if (keeper_ >= 0) {
        close(keeper_);
    }
    if (master_ >= 0) {
        close(master_);
    }
}

bool PtyServer::Record(const QString& path) {
    record_ = std::make_unique<QFile>(path);
    // Unbuffered, so a line is in the file once written: the simulator can end through _Exit,
    // which drops buffered data. A frame taken at 1500 ms gives "1500 L 03 20".
    if (!record_->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        return false;
    }
    model_.SetRecorder([this](qint64 atMs, const QByteArray& what) {
        record_->write(QByteArray::number(atMs) + ' ' + what + '\n');
    });
    return true;
}

bool PtyServer::Start(QString& error) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    termios raw{};
    tcgetattr(master_, &raw);
    // Without raw mode the terminal would echo the model's replies back as input and translate
    // control bytes in the binary data.
    cfmakeraw(&raw);
    tcsetattr(master_, TCSANOW, &raw);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    const char* name = ptsname(master_);
    if (name == nullptr) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    device_ = QString::fromLocal8Bit(name);
    // If this open fails, Start still succeeds; only the protection against a hang-up between two
    // openings is lost.
    keeper_ = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (keeper_ >= 0) {
        termios line{};
        tcgetattr(keeper_, &line);
        cfmakeraw(&line);
        tcsetattr(keeper_, TCSANOW, &line);
    }
    readable_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    connect(readable_.get(), &QSocketNotifier::activated, this, &PtyServer::OnReadable);
    return true;
}

void PtyServer::OnReadable() {
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n > 0) {
        model_.Receive(QByteArray(buffer, n), clock_.elapsed());
        Flush();
    }
}

void PtyServer::Flush() {
    const qint64 now = clock_.elapsed();
    unsent_ += model_.TakeOutput(now);
    while (!unsent_.isEmpty()) {
        const ssize_t n = write(master_, unsent_.constData(), static_cast<std::size_t>(unsent_.size()));
        if (n <= 0) {
            break;
        }
        unsent_.remove(0, n);
    }
    // What the line cannot take while nobody reads it is lost, as on a real
    // line without flow control.
    if (unsent_.size() > kUnsentBound) {
        // The oldest bytes go: of 70000 unsent, the first 4464 are dropped and the newest 65536
        // kept.
        unsent_.remove(0, unsent_.size() - kUnsentBound);
    }
    if (model_.Vanished(now)) {
        Q_EMIT Vanished();
        return;
    }
    Schedule();
}

void PtyServer::Schedule() {
    qint64 wait = -1;
    if (!unsent_.isEmpty()) {
        wait = 5;  // the line was full; try again shortly
    } else if (const auto next = model_.NextOutputAt()) {
        wait = std::max<qint64>(0, *next - clock_.elapsed());
    }
    // The device goes at its moment, even with output still due after it.
    if (const auto vanish = model_.VanishAt()) {
        const qint64 untilVanish = std::max<qint64>(0, *vanish - clock_.elapsed());
        wait = wait < 0 ? untilVanish : std::min(wait, untilVanish);
    }
    if (wait >= 0) {
        // A moment 90 s away takes two steps: Flush runs after 60 s, then Schedule waits the
        // remaining 30 s.
        flushTimer_.start(static_cast<int>(std::min<qint64>(wait, 60000)));
    }
}

}  // namespace kaven::sim

/*
 * Sets up and drives a cupsd of the test's own through the CUPS command-line tools. Start() checks
 * what the machine offers, lays out folders and configuration files under root_, launches the
 * scheduler, waits until it answers and creates the queue once. Queries and changes go through
 * Admin(), which points a tool at the private socket, while Printed() and Log() read files under
 * root_ directly.
 */
#include "PrivatePrintSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>

#include <functional>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kaven {

namespace {

const QString kScheduler = u"/usr/sbin/cupsd"_s;
const QString kBackend = u"/usr/lib/cups/backend/cups-pdf"_s;
const QString kBackendSettings = u"/etc/cups/cups-pdf.conf"_s;
const QString kPpd = u"/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"_s;

// Marked maybe_unused because its callers are compiled only outside Windows. The size is compared
// in UTF-8 bytes, so a partial write counts as a failure.
[[maybe_unused]] bool Write(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(text.toUtf8()) == text.toUtf8().size();
}

// Polls `condition` every 25 ms until it holds or `limit` has passed.
bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    // A steady clock keeps the limit right when the system time is changed. The condition is
    // looked at before the limit, so even a limit of 0 gets one look.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(25ms);
    }
    return true;
}

}  // namespace

PrivatePrintSystem::PrivatePrintSystem() = default;

PrivatePrintSystem::~PrivatePrintSystem() {
    // The scheduler has to end while root_ still exists: its socket, spool and logs lie in that
    // folder, which is removed with root_ after this body.
    Stop();
}

// CUPS takes a server name that begins with a slash as a local socket; the same path stands in the
// Listen line that Start() writes.
QString PrivatePrintSystem::Server() const {
    return root_.filePath(u"cups.sock"_s);
}

bool PrivatePrintSystem::Start(QString* why) {
    const auto fail = [why](const QString& reason) {
        *why = reason;
        return false;
    };
    if (scheduler_.state() != QProcess::NotRunning) {
        return true;
    }
#ifdef _WIN32
    return fail(u"the print system of the test's own is a Linux scheduler"_s);
#else
    // The mount namespace and the bind mount below need root as well.
    if (geteuid() != 0) {
        return fail(u"the cups-pdf backend runs only for a scheduler started as root"_s);
    }
    // The backend's settings file must already exist, since a bind mount needs a target to cover.
    for (const QString& needed : {kScheduler, kBackend, kBackendSettings, kPpd,
                                  u"/usr/bin/unshare"_s, u"/usr/sbin/lpadmin"_s}) {
        if (!QFileInfo::exists(needed)) {
            return fail(needed + u" is missing (scripts/setup installs it)"_s);
        }
    }
    if (!root_.isValid()) {
        return fail(u"no temporary folder"_s);
    }
    const QDir root(root_.path());
    // The scheduler's filters run as "lp" and need to reach the spool.
    chmod(QFile::encodeName(root.path()).constData(), 0755);
    for (const QString& folder : {u"conf"_s, u"spool"_s, u"spool/tmp"_s, u"cache"_s, u"state"_s,
                                  u"log"_s, u"out"_s, u"pdf-spool"_s}) {
        root.mkpath(folder);
    }
    // Writable for every user with the sticky bit, as /tmp is. It takes a chmod because the umask
    // applies to the folders mkpath creates.
    chmod(QFile::encodeName(root.filePath(u"spool/tmp"_s)).constData(), 01777);
    chmod(QFile::encodeName(root.filePath(u"pdf-spool"_s)).constData(), 01777);
    const QString conf = root.filePath(u"conf"_s);
    const bool written =
        Write(root.filePath(u"conf/cupsd.conf"_s),
              u"LogLevel info\n"
              u"Listen "_s +
                  Server() +
                  u"\n"
                  u"Browsing Off\nBrowseLocalProtocols none\nWebInterface No\n"
                  u"DefaultAuthType None\n"
                  u"<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  u"<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                  u"</Policy>\n"_s) &&
        Write(root.filePath(u"conf/cups-files.conf"_s),
              u"ServerRoot "_s + conf + u"\nRequestRoot "_s + root.filePath(u"spool"_s) +
                  u"\nTempDir "_s + root.filePath(u"spool/tmp"_s) + u"\nCacheDir "_s +
                  root.filePath(u"cache"_s) + u"\nStateDir "_s + root.filePath(u"state"_s) +
                  u"\nErrorLog "_s + root.filePath(u"log/error_log"_s) + u"\nAccessLog "_s +
                  root.filePath(u"log/access_log"_s) + u"\nPageLog "_s +
                  root.filePath(u"log/page_log"_s) + u"\nPrintcap "_s +
                  root.filePath(u"printcap"_s) +
                  u"\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nFileDevice No\n"
                  u"User lp\nGroup lp\nSystemGroup root\n"_s) &&
        Write(root.filePath(u"cups-pdf.conf"_s),
              u"Out "_s + root.filePath(u"out"_s) + u"\nAnonDirName "_s + root.filePath(u"out"_s) +
                  u"\nSpool "_s + root.filePath(u"pdf-spool"_s) + u"\nLog "_s +
                  root.filePath(u"log"_s) + u"\nGrp root\n"_s);
    if (!written) {
        return fail(u"the scheduler's configuration could not be written"_s);
    }

    // The shell gets the paths as positional parameters, so they need no quoting of their own: $1
    // is the private cups-pdf.conf, $2 the system path it covers, $3 cupsd, $4 and $5 its two
    // configuration files. Private propagation keeps the mount out of the system's namespace, and
    // -f keeps cupsd in the foreground, so that it stays the process scheduler_ holds.
    scheduler_.setProcessChannelMode(QProcess::MergedChannels);
    // unshare and sh end in exec: the process is the scheduler itself.
    scheduler_.start(
        u"/usr/bin/unshare"_s,
        {u"--mount"_s, u"--propagation"_s, u"private"_s, u"/bin/sh"_s, u"-c"_s,
         u"mount --bind \"$1\" \"$2\" && exec \"$3\" -f -c \"$4\" -s \"$5\""_s, u"sh"_s,
         root.filePath(u"cups-pdf.conf"_s), kBackendSettings, kScheduler,
         root.filePath(u"conf/cupsd.conf"_s), root.filePath(u"conf/cups-files.conf"_s)});
    // This confirms only that unshare began; whether the mount worked and cupsd accepted its
    // configuration shows in WaitRunning().
    if (!scheduler_.waitForStarted(5000)) {
        return fail(u"the scheduler could not be started: "_s + scheduler_.errorString());
    }
    if (!WaitRunning(15s)) {
        const QString said = QString::fromUtf8(scheduler_.readAll()).trimmed();
        Stop();
        return fail(u"the scheduler did not come up: "_s + said + u' ' + Log());
    }
    // The queue is kept in the configuration folder under root_, so a Start() after a Stop() finds
    // it again.
    if (!queueMade_) {
        queueMade_ = Admin(u"lpadmin"_s, {u"-p"_s, u"PDF"_s, u"-E"_s, u"-v"_s, u"cups-pdf:/"_s,
                                          u"-P"_s, kPpd, u"-o"_s,
                                          // Its text stays readable in the PDF that comes out.
                                          u"pdftops-renderer-default=pdftocairo"_s}) &&
                     Admin(u"lpadmin"_s, {u"-d"_s, u"PDF"_s});
        if (!queueMade_) {
            // Were the scheduler left running, the next Start() would return true at its first
            // check, without a queue.
            Stop();
            return fail(u"the queue PDF could not be set up: "_s + Log());
        }
    }
    return true;
#endif
}

bool PrivatePrintSystem::Stop() {
    if (scheduler_.state() == QProcess::NotRunning) {
        return true;
    }
    // Asks for an orderly end first and kills after 10 s; with the 5 s after that, a call waits at
    // most about 15 s.
    scheduler_.terminate();
    if (scheduler_.waitForFinished(10000)) {
        return true;
    }
    scheduler_.kill();
    return scheduler_.waitForFinished(5000);
}

// Succeeds only when the tool exits normally with code 0 within 10 s. A tool that runs but reports
// an error still fills `output`; one that times out leaves it untouched.
bool PrivatePrintSystem::Admin(const QString& program, const QStringList& arguments,
                               QString* output) const {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"CUPS_SERVER"_s, Server());
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(program, arguments);
    if (!tool.waitForFinished(10000)) {
        tool.kill();
        tool.waitForFinished();
        return false;
    }
    if (output != nullptr) {
        *output = QString::fromUtf8(tool.readAll());
    }
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

// The poll also ends when scheduler_ is no longer running, so PollUntil's result does not tell
// success; `running` and the process state do.
bool PrivatePrintSystem::WaitRunning(std::chrono::milliseconds limit) const {
    bool running = false;
    PollUntil(
        [&] {
            QString said;
            running =
                Admin(u"lpstat"_s, {u"-r"_s}, &said) && said.contains(u"scheduler is running"_s);
            return running || scheduler_.state() != QProcess::Running;
        },
        limit);
    return running && scheduler_.state() == QProcess::Running;
}

bool PrivatePrintSystem::Reject(const QString& queue) {
    return Admin(u"cupsreject"_s, {queue});
}

bool PrivatePrintSystem::Accept(const QString& queue) {
    return Admin(u"cupsaccept"_s, {queue});
}

QString PrivatePrintSystem::PendingJobs() const {
    QString jobs;
    Admin(u"lpstat"_s, {u"-o"_s}, &jobs);
    return jobs.trimmed();
}

// QDir::Time sorts newest first, hence Reversed.
QStringList PrivatePrintSystem::Printed() const {
    const QDir out(root_.filePath(u"out"_s));
    QStringList paths;
    for (const QFileInfo& file :
         out.entryInfoList({u"*.pdf"_s}, QDir::Files, QDir::Time | QDir::Reversed)) {
        paths.append(file.absoluteFilePath());
    }
    return paths;
}

// `count` covers all files since the folder was made, not since this call: with 2 already printed,
// waiting for one more takes 3.
bool PrivatePrintSystem::WaitPrinted(int count, std::chrono::milliseconds limit) const {
    // The backend writes the file while the job runs; the job is done when
    // the queue holds no job any more.
    return PollUntil([&] { return Printed().size() >= count && PendingJobs().isEmpty(); }, limit);
}

// Only the last 3000 bytes, so the text may begin in the middle of a line; empty when the log
// cannot be opened.
QString PrivatePrintSystem::Log() const {
    QFile log(root_.filePath(u"log/error_log"_s));
    if (!log.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(log.readAll().right(3000));
}

}  // namespace kaven

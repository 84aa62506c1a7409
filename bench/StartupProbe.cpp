// The program started as usual; once its main window is shown, prints the
// time since the moment given as --t0 (nanoseconds since the epoch, taken by
// the caller right before starting it) and the resident memory, then ends.

#include "app/ui/MDIkaven.h"
#include "shell/KavenMain.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

long long MemoryKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(static_cast<qsizetype>(std::strlen(field))).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    long long t0 = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--t0") {
            t0 = std::atoll(argv[i + 1]);
        }
    }
    kaven::MainHooks hooks;
    hooks.onShown = [t0](kaven::MDIkaven& window) {
        // Measured once the shown window has been painted.
        QTimer::singleShot(0, &window, [t0] {
            const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count();
            std::printf("startup_ms %.1f\n", static_cast<double>(now - t0) / 1e6);
            std::printf("rss_kb %lld\n", MemoryKb("VmRSS:"));
            std::printf("peak_rss_kb %lld\n", MemoryKb("VmHWM:"));
            std::fflush(stdout);
            std::_Exit(0);
        });
    };
    return kaven::KavenMain(argc, argv, hooks);
}

#pragma once

#include <QString>

#include <cstdio>

namespace kaven {

// Exit codes of kaven-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadUsage = 2;
inline constexpr int kExitError = 3;
// `measure` ended by STOP (SIGUSR1): the completed repeats are evaluated and
// saved, the rest was not measured.
inline constexpr int kExitStopped = 4;
// `measure` ended by SIGINT or SIGTERM (after STOP and the save): 128 plus
// the signal's number, as a shell reports a command the signal ended.
inline constexpr int kExitInterrupted = 128;

// One line of a command's output on standard output, UTF-8.
inline void PrintOutputLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace kaven

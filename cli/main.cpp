// kaven-cli: the program's logic without windows, for service work, batch
// re-evaluation and automated checks.

#include "CliOperator.h"
#include "NullSound.h"
#include "SendCli.h"
#include "SettingsCommand.h"
#include "app/Program.h"
#include "app/QtClock.h"
#include "app/Startup.h"
#include "link/QtSerialPort.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBadUsage = 2;

void PrintUsage() {
    std::fputs(
        "usage: kaven-cli [--home DIR] COMMAND\n"
        "commands:\n"
        "  settings    print every field of the settings file, Name=value\n"
        "  send hv1 V | hv2 V | time S | start [S] | transfer | stop | check\n"
        "              one instrument command on the port of the settings\n",
        stderr);
}

// The arguments without the program name and the --home option.
QStringList CommandArguments(const QStringList& arguments) {
    QStringList rest;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--home") {
            ++i;
            continue;
        }
        if (arguments[i].startsWith(u"--home=")) {
            continue;
        }
        rest.append(arguments[i]);
    }
    return rest;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QStringList command = CommandArguments(arguments);
    if (command.isEmpty() || command.front() == u"--help" || command.front() == u"-h") {
        PrintUsage();
        return command.isEmpty() ? kBadUsage : 0;
    }
    const QString home = kaven::ResolveProgramFolder(
        arguments, qEnvironmentVariable("KAVEN_HOME"), QCoreApplication::applicationDirPath());
    if (!QDir(home).exists()) {
        std::fprintf(stderr, "kaven-cli: program folder %s does not exist\n",
                     QDir::toNativeSeparators(home).toLocal8Bit().constData());
        return kBadUsage;
    }

    kaven::CliOperator op;
    kaven::QtClock clock;
    kaven::NullSound sound;
    kaven::QtSerialPort port(home);
    kaven::Program program(QDir(home), op, clock, sound, port);

    if (command.front() == u"settings" && command.size() == 1) {
        return kaven::RunSettingsCommand(program);
    }
    if (command.front() == u"send") {
        const int code = kaven::RunSendCommand(program, command.mid(1));
        if (code == kBadUsage) {
            PrintUsage();
        }
        return code;
    }
    PrintUsage();
    return kBadUsage;
}

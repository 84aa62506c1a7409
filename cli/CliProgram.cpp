/*
 * Opens the program folder of a kaven-cli run and separates the command's own words from the
 * --home option, which may stand anywhere on the command line. CommandWords filters the parsed
 * argument list, while CommandLineIs applies the same skipping to the raw argv, so it needs no
 * application object. RunInGuiApplication joins the steps: application, program folder, command,
 * exit code.
 */
#include "CliProgram.h"

#include "CommandLine.h"
#include "app/Startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

bool IsHomeOption(const char* word) {
    return std::strcmp(word, "--home") == 0;
}

bool IsHomeAssignment(const char* word) {
    return std::strncmp(word, "--home=", 7) == 0;
}

}  // namespace

QStringList CommandWords(const QStringList& arguments) {
    QStringList words;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--home") {
            // The folder after --home is skipped with it: "--home /lab measure a.rad" leaves
            // "measure" and "a.rad". A --home at the very end just ends the loop.
            ++i;
        } else if (!arguments[i].startsWith(u"--home=")) {
            words.append(arguments[i]);
        }
    }
    return words;
}

std::unique_ptr<CliProgram> OpenCliProgram() {
    const QString home =
        ResolveProgramFolder(QCoreApplication::arguments(), qEnvironmentVariable("KAVEN_HOME"),
                             QCoreApplication::applicationDirPath());
    if (!QDir(home).exists()) {
        std::fprintf(stderr, "kaven-cli: programová složka %s neexistuje\n",
                     QDir::toNativeSeparators(home).toLocal8Bit().constData());
        return nullptr;
    }
    return std::make_unique<CliProgram>(home);
}

bool CommandLineIs(int argc, char** argv, const char* word, const char* option) {
    bool commandSeen = false;
    for (int i = 1; i < argc; ++i) {
        if (IsHomeOption(argv[i])) {
            ++i;
        } else if (IsHomeAssignment(argv[i])) {
            continue;
        } else if (!commandSeen) {
            // The first word outside --home decides: a different command answers false at once, so
            // `option` is looked for only after the right command word.
            if (std::strcmp(argv[i], word) != 0) {
                return false;
            }
            if (option == nullptr) {
                return true;
            }
            commandSeen = true;
        } else if (std::strcmp(argv[i], option) == 0) {
            return true;
        }
    }
    return false;
}

int RunInGuiApplication(int argc, char** argv, const char* usage, const CliCommand& command) {
    // The platform is read when QGuiApplication is constructed, so the default must be in the
    // environment before that.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    // Declared after the application, so the program and its port are destroyed while the
    // application still exists.
    const std::unique_ptr<CliProgram> cli = OpenCliProgram();
    if (!cli) {
        return kExitBadUsage;
    }
    const int code = command(cli->program, CommandWords(QCoreApplication::arguments()).mid(1));
    if (code == kExitBadUsage) {
        std::fputs(usage, stderr);
    }
    return code;
}

}  // namespace kaven

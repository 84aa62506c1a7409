#include "PrintCommand.h"

#include "CliOperator.h"
#include "CommandLine.h"
#include "NullSound.h"
#include "app/Program.h"
#include "app/QtClock.h"
#include "app/SettingsFile.h"
#include "app/Startup.h"
#include "link/QtSerialPort.h"
#include "printing/ResultsPrint.h"
#include "runs/ResultsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <optional>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

struct PrintRequest {
    QString in;
    QString out;
    PrintedTracks tracks = PrintedTracks::Both;
};

std::optional<PrintRequest> Parse(const QStringList& arguments) {
    PrintRequest request;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == u"-o" && hasValue && request.out.isEmpty()) {
            request.out = arguments[++i];
        } else if (argument == u"--tracks" && hasValue) {
            const QString& tracks = arguments[++i];
            if (tracks == u"1") {
                request.tracks = PrintedTracks::Track1;
            } else if (tracks == u"2") {
                request.tracks = PrintedTracks::Track2;
            } else if (tracks == u"12") {
                request.tracks = PrintedTracks::Both;
            } else {
                return std::nullopt;
            }
        } else if (!argument.startsWith(u'-') && request.in.isEmpty()) {
            request.in = argument;
        } else {
            return std::nullopt;
        }
    }
    if (request.in.isEmpty() || request.out.isEmpty()) {
        return std::nullopt;
    }
    return request;
}

// argv without the program name and the --home option.
QStringList CommandWords(const QStringList& arguments) {
    QStringList rest;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--home") {
            ++i;
        } else if (!arguments[i].startsWith(u"--home=")) {
            rest.append(arguments[i]);
        }
    }
    return rest;
}

int Print(Program& program, const PrintRequest& request) {
    LoadSettings(program);
    if (!LoadResultsFile(program, request.in)) {
        return kExitError;
    }
    const QString caption =
        u"KAVEN  ["_s +
        QDir::toNativeSeparators(QFileInfo(request.in).absoluteFilePath()).toUpper() + u']';
    if (const auto reason = WriteResultsPdf(request.out, program.Tables, caption, request.tracks)) {
        std::fprintf(stderr, "kaven-cli: cannot write %s (%s)\n",
                     QDir::toNativeSeparators(request.out).toLocal8Bit().constData(),
                     reason->toLocal8Bit().constData());
        return kExitError;
    }
    return static_cast<CliOperator&>(program.Op).ErrorReported() ? kExitError : kExitOk;
}

}  // namespace

bool PrintCommandWanted(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--home") == 0) {
            ++i;
        } else if (std::strncmp(argv[i], "--home=", 7) != 0) {
            return std::strcmp(argv[i], "print") == 0;
        }
    }
    return false;
}

int RunPrintCommand(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const std::optional<PrintRequest> request = Parse(CommandWords(arguments).mid(1));
    if (!request) {
        std::fputs("usage: kaven-cli [--home DIR] print IN.rad -o OUT.pdf [--tracks 1|2|12]\n",
                   stderr);
        return kExitBadUsage;
    }
    const QString home = ResolveProgramFolder(arguments, qEnvironmentVariable("KAVEN_HOME"),
                                              QCoreApplication::applicationDirPath());
    if (!QDir(home).exists()) {
        std::fprintf(stderr, "kaven-cli: program folder %s does not exist\n",
                     QDir::toNativeSeparators(home).toLocal8Bit().constData());
        return kExitBadUsage;
    }
    CliOperator op;
    QtClock clock;
    NullSound sound;
    QtSerialPort port(home);
    Program program(QDir(home), op, clock, sound, port);
    return Print(program, *request);
}

}  // namespace kaven

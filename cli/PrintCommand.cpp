#include "PrintCommand.h"

#include "CliOperator.h"
#include "CommandLine.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "printing/ResultsPrint.h"
#include "runs/ResultsFile.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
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

int Print(Program& program, const PrintRequest& request) {
    LoadSettings(program);
    if (!LoadResultsFile(program, request.in)) {
        return kExitError;
    }
    const QString caption =
        u"KAVEN  ["_s +
        QDir::toNativeSeparators(QFileInfo(request.in).absoluteFilePath()).toUpper() + u']';
    if (const auto reason = WriteResultsPdf(request.out, program.Tables, caption, request.tracks)) {
        std::fprintf(stderr, "kaven-cli: soubor %s nelze zapsat (%s)\n",
                     QDir::toNativeSeparators(request.out).toLocal8Bit().constData(),
                     reason->toLocal8Bit().constData());
        return kExitError;
    }
    return static_cast<CliOperator&>(program.Op).ErrorReported() ? kExitError : kExitOk;
}

}  // namespace

int RunPrintCommand(Program& program, const QStringList& arguments) {
    const std::optional<PrintRequest> request = Parse(arguments);
    if (!request) {
        return kExitBadUsage;
    }
    return Print(program, *request);
}

}  // namespace kaven

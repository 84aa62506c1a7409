/*
 * Turns a results file into one PDF held in memory and delivers it to a file, to a print queue or
 * to both. The whole command line is checked before anything is loaded; settings, results tables
 * and rendering then follow in that order. The file is written before the job is submitted, so a
 * failed write ends the run with nothing queued, while a refused job leaves the finished PDF in
 * place.
 */
#include "PrintCommand.h"

#include "CliOperator.h"
#include "CommandLine.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "printing/PrintSystem.h"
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
    bool toQueue = false;
    QString queue;  // the default queue when empty
    PrintedTracks tracks = PrintedTracks::Both;
};

// Takes the words from left to right. A second results file, a second --printer, or an -o or
// --tracks without its value matches no branch and gives nullopt.
std::optional<PrintRequest> Parse(const QStringList& arguments) {
    PrintRequest request;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == u"-o" && hasValue && request.out.isEmpty()) {
            request.out = arguments[++i];
        } else if (argument == u"--printer" && !request.toQueue) {
            // The queue's name is optional: what follows the results file
            // and is no option names it.
            request.toQueue = true;
            // In "IN.rad --printer Q1" the queue is Q1. In "--printer IN.rad" the input is still
            // unknown, so the word is left for the next turn and becomes the input. hasValue is
            // tested first because it guards arguments[i + 1].
            if (hasValue && !request.in.isEmpty() && !arguments[i + 1].startsWith(u'-')) {
                request.queue = arguments[++i];
            }
        } else if (argument.startsWith(u"--printer="_s) && !request.toQueue) {
            request.toQueue = true;
            // "--printer=" is 10 characters long, so "--printer=Q1" leaves "Q1"; nothing after the
            // sign leaves the default queue.
            request.queue = argument.mid(10);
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
    if (request.in.isEmpty() || (request.out.isEmpty() && !request.toQueue)) {
        return std::nullopt;
    }
    return request;
}

// The text is an argument of the format, not the format itself, so a percent sign in a refusal
// prints as it stands.
void Complain(const QString& text) {
    std::fprintf(stderr, "Chyba: %s\n", text.toUtf8().constData());
}

int Print(Program& program, const PrintRequest& request) {
    LoadSettings(program);
    if (!LoadResultsFile(program, request.in)) {
        return kExitError;
    }
    const QString caption =
        u"KAVEN  ["_s +
        QDir::toNativeSeparators(QFileInfo(request.in).absoluteFilePath()).toUpper() + u']';
    const std::optional<QByteArray> document =
        RenderResultsPdf(program.Tables, caption, request.tracks);
    if (!document) {
        Complain(u"Výsledky se nepodařilo vytisknout. Stránky se nepodařilo vykreslit."_s);
        return kExitError;
    }
    if (!request.out.isEmpty()) {
        // A returned reason means failure; an empty optional means the file was written.
        if (const auto reason = WriteFileAtomically(request.out, *document)) {
            std::fprintf(stderr, "kaven-cli: soubor %s nelze zapsat (%s)\n",
                         QDir::toNativeSeparators(request.out).toLocal8Bit().constData(),
                         reason->toLocal8Bit().constData());
            return kExitError;
        }
    }
    if (request.toQueue) {
        const PrintHandOver handOver =
            SubmitPdf(request.queue, *document, QFileInfo(request.in).fileName());
        if (!handOver.Taken()) {
            Complain(u"Výsledky se nepodařilo vytisknout. "_s + handOver.refusal);
            return kExitError;
        }
        std::printf("Job=%s\n", JobName(handOver).toUtf8().constData());
    }
    // An error reported to the operator on the way gives exit code 3 even though the output was
    // delivered. The cast is unchecked and needs program.Op to be a CliOperator.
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

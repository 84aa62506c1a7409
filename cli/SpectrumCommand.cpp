/*
 * Reads one spectrum file, prints its time and the window sums of both tracks and, when asked,
 * draws one track as a PNG. The settings are loaded first because they hold the counting windows;
 * the file is then read into the program's spectrum, split and summed. A failed read does not stop
 * the run: it is remembered and decides the exit code at the end. The numbers are flushed before
 * any drawing, so they are out even when the picture fails.
 */
#include "SpectrumCommand.h"

#include "CliOperator.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "link/FrameCodec.h"
#include "spectra/SpectrumFile.h"
#include "spectra/SpectrumSplit.h"
#include "spectra/SpectrumView.h"
#include "spectra/paint/SpectrumPainter.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// main() compares the returned code with its own constant of the same value to decide whether to
// print the usage, so the two must stay equal.
constexpr int kBadUsage = 2;
constexpr int kFailed = 3;
constexpr QSize kPictureSize(1024, 480);

struct SpectrumRequest {
    QString file;
    QString png;
    int track = 1;
};

// A --track without --png is accepted but changes nothing in the output, since only the picture
// uses it. Only a double dash marks an option here, so a word such as "-a" counts as the file.
std::optional<SpectrumRequest> Parse(const QStringList& arguments) {
    SpectrumRequest request;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == u"--png" && hasValue) {
            request.png = arguments[++i];
        } else if (argument == u"--track" && hasValue) {
            const QString& track = arguments[++i];
            if (track != u"1" && track != u"2") {
                return std::nullopt;
            }
            // Only "1" and "2" get this far, so whatever is not "1" is track 2.
            request.track = track == u"1" ? 1 : 2;
        } else if (!argument.startsWith(u"--") && request.file.isEmpty()) {
            request.file = argument;
        } else {
            return std::nullopt;
        }
    }
    if (request.file.isEmpty()) {
        return std::nullopt;
    }
    return request;
}

void PrintLine(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

int RunSpectrumCommand(Program& program, const QStringList& arguments) {
    const std::optional<SpectrumRequest> request = Parse(arguments);
    if (!request) {
        return kBadUsage;
    }
    LoadSettings(program);
    const bool read = SpectrumFileIo(program, 1, request->file);
    // Works on what the read left in program.Spectrum, so it belongs between the read and the
    // sums.
    SplitRawSpectra(program.Spectrum);
    const auto [track1, track2] = WindowSums(program);
    PrintLine(u"SpectrumTime="_s + QString::number(program.Spectrum.SpectrumTime));
    PrintLine(u"WindowSum[1]="_s + QString::number(track1));
    PrintLine(u"WindowSum[2]="_s + QString::number(track2));
    std::fflush(stdout);
    // Stays true when no picture was asked for, so that its absence is no failure.
    bool drawn = true;
    if (!request->png.isEmpty()) {
        // Under a plain QCoreApplication the cast gives null, and the command ends with 3 after
        // the sums have been printed.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
            std::fputs("kaven-cli: obrázek spektra potřebuje grafické prostředí\n", stderr);
            return kFailed;
        }
        const SpectrumPicture picture =
            TakePicture(program.Spectrum.Spectra[request->track], SpectrumViewState{});
        // Drawn into memory first and saved as every file of the program is:
        // whole or not at all, never over a pipe, a device or a read-only file.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Empty means success. A failed rendering and a failed save both set it, so one message
        // below serves the two cases.
        std::optional<SaveFailure> failure;
        if (!RenderSpectrumImage(picture, SpectrumLines{}, kPictureSize).save(&buffer, "PNG")) {
            failure = SaveFailure{false, u"obrázek spektra se nepodařilo vykreslit"_s};
        } else {
            failure = SaveFileAtomically(request->png, png);
        }
        drawn = !failure;
        if (failure) {
            // The byte arrays made by toLocal8Bit() live until the end of this call, which is as
            // long as fprintf needs their pointers.
            std::fprintf(stderr, "kaven-cli: soubor %s nelze zapsat: %s\n",
                         QDir::toNativeSeparators(request->png).toLocal8Bit().constData(),
                         failure->reason.toLocal8Bit().constData());
        }
    }
    const bool reported = static_cast<CliOperator&>(program.Op).ErrorReported();
    return read && drawn && !reported ? 0 : kFailed;
}

}  // namespace kaven

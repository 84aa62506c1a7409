#include "SpectrumCommand.h"

#include "CliOperator.h"
#include "NullSound.h"
#include "app/Program.h"
#include "app/QtClock.h"
#include "app/SettingsFile.h"
#include "app/Startup.h"
#include "base/FileIo.h"
#include "link/FrameCodec.h"
#include "link/QtSerialPort.h"
#include "spectra/SpectrumFile.h"
#include "spectra/SpectrumSplit.h"
#include "spectra/SpectrumView.h"
#include "spectra/paint/SpectrumPainter.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kBadUsage = 2;
constexpr int kFailed = 3;
constexpr QSize kPictureSize(1024, 480);

struct SpectrumRequest {
    QString file;
    QString png;
    int track = 1;
};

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

// argv without the program name and the --home option.
QStringList CommandLine(const QStringList& arguments) {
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

}  // namespace

int RunSpectrumCommand(Program& program, const QStringList& arguments) {
    const std::optional<SpectrumRequest> request = Parse(arguments);
    if (!request) {
        return kBadUsage;
    }
    LoadSettings(program);
    const bool read = SpectrumFileIo(program, 1, request->file);
    SplitRawSpectra(program.Spectrum);
    const auto [track1, track2] = WindowSums(program);
    PrintLine(u"SpectrumTime="_s + QString::number(program.Spectrum.SpectrumTime));
    PrintLine(u"WindowSum[1]="_s + QString::number(track1));
    PrintLine(u"WindowSum[2]="_s + QString::number(track2));
    std::fflush(stdout);
    bool drawn = true;
    if (!request->png.isEmpty()) {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
            std::fputs("kaven-cli: a spectrum picture needs a GUI application\n", stderr);
            return kFailed;
        }
        const SpectrumPicture picture =
            TakePicture(program.Spectrum.Spectra[request->track], SpectrumViewState{});
        // Drawn into memory first and saved as every file of the program is:
        // whole or not at all, never over a pipe, a device or a read-only file.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        std::optional<SaveFailure> failure;
        if (!RenderSpectrumImage(picture, SpectrumLines{}, kPictureSize).save(&buffer, "PNG")) {
            failure = SaveFailure{false, u"obrázek spektra se nepodařilo vykreslit"_s};
        } else {
            failure = SaveFileAtomically(request->png, png);
        }
        drawn = !failure;
        if (failure) {
            std::fprintf(stderr, "kaven-cli: cannot write %s: %s\n",
                         QDir::toNativeSeparators(request->png).toLocal8Bit().constData(),
                         failure->reason.toLocal8Bit().constData());
        }
    }
    const bool reported = static_cast<CliOperator&>(program.Op).ErrorReported();
    return read && drawn && !reported ? 0 : kFailed;
}

bool SpectrumPictureWanted(int argc, char** argv) {
    bool spectrum = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--home") == 0) {
            ++i;
        } else if (std::strncmp(argument, "--home=", 7) == 0) {
            continue;
        } else if (!spectrum) {
            if (std::strcmp(argument, "spectrum") != 0) {
                return false;
            }
            spectrum = true;
        } else if (std::strcmp(argument, "--png") == 0) {
            return true;
        }
    }
    return false;
}

int RunSpectrumPictureCommand(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString home = ResolveProgramFolder(arguments, qEnvironmentVariable("KAVEN_HOME"),
                                              QCoreApplication::applicationDirPath());
    if (!QDir(home).exists()) {
        std::fprintf(stderr, "kaven-cli: program folder %s does not exist\n",
                     QDir::toNativeSeparators(home).toLocal8Bit().constData());
        return kBadUsage;
    }
    CliOperator op;
    QtClock clock;
    NullSound sound;
    QtSerialPort port(home);
    Program program(QDir(home), op, clock, sound, port);
    const int code = RunSpectrumCommand(program, CommandLine(arguments).mid(1));
    if (code == kBadUsage) {
        std::fputs("usage: kaven-cli [--home DIR] spectrum FILE [--png OUT --track 1|2]\n", stderr);
    }
    return code;
}

}  // namespace kaven

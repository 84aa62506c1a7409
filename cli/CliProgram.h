#pragma once

#include "CliOperator.h"
#include "NullSound.h"
#include "app/Program.h"
#include "app/QtClock.h"
#include "link/QtSerialPort.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kaven {

// The words of the command line without the program name and the --home
// option.
QStringList CommandWords(const QStringList& arguments);

// The program of one kaven-cli run, with the headless tool's operator, the
// system clock, no sound and the port of the settings.
struct CliProgram {
    explicit CliProgram(const QString& home)
        : port(home), program(QDir(home), op, clock, sound, port) {}

    CliOperator op;
    QtClock clock;
    NullSound sound;
    QtSerialPort port;
    Program program;
};

// The program of the folder the command line names (--home, KAVEN_HOME, else
// beside the executable), in the application that already runs; none, and the
// reason on standard error, when that folder does not exist.
std::unique_ptr<CliProgram> OpenCliProgram();

// Whether the command line's command word is `word` and, when `option` is
// given, a later word is `option`.
bool CommandLineIs(int argc, char** argv, const char* word, const char* option = nullptr);

// A command over the program, given the words after the command word; it
// returns the exit code.
using CliCommand = std::function<int(Program& program, const QStringList& arguments)>;

// A command that draws text (a spectrum picture, printed pages) takes the
// fonts of a GUI application: runs the whole command line in one, without a
// window (offscreen unless QT_QPA_PLATFORM names a platform). When the command
// answers bad usage, `usage` goes to standard error.
int RunInGuiApplication(int argc, char** argv, const char* usage, const CliCommand& command);

}  // namespace kaven

// kaven-cli: the program's logic without windows, for service work, batch
// re-evaluation and automated checks.

#include "ChambersCommand.h"
#include "CliProgram.h"
#include "EvaluateCommand.h"
#include "ExportCommand.h"
#include "Iso11929Command.h"
#include "PlateauCommand.h"
#include "PrintCommand.h"
#include "MeasureCommand.h"
#include "SendCli.h"
#include "SettingsCommand.h"
#include "SpectrumCommand.h"
#include "app/FileJournal.h"
#include "app/InstanceLock.h"
#include "link/InstrumentLink.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <cstdio>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr int kBadUsage = 2;
constexpr int kFailed = 3;

void PrintUsage() {
    std::fputs(
        "usage: kaven-cli [--home DIR] COMMAND\n"
        "commands:\n"
        "  settings    print every field of the settings file, Name=value\n"
        "  send [--trace LOG] hv1 V | hv2 V | time S | start [S] | transfer | stop | check\n"
        "              one instrument command on the port of the settings; --trace\n"
        "              writes every byte on the port into LOG (hex, text, time)\n"
        "  measure [--trace LOG] FILE.rad --rows R1,R2\n"
        "              measure row R1 of track 1 and R2 of track 2 (0: none) as START\n"
        "              does, saving FILE after each repeat; SIGUSR1 is STOP\n"
        "  evaluate IN.rad [-o OUT.rad]\n"
        "              evaluate every row of both tables as \"Analýza\" does, every\n"
        "              question answered no, and save them (to IN without -o)\n"
        "  chambers    the chamber register, one TAB-separated line per chamber:\n"
        "              name, background counts, efficiency, date, background time\n"
        "  history FILE\n"
        "              a chamber's history, one TAB-separated line per entry\n"
        "              (.UCI: date, efficiency; .POZ: date, count rate, counts, time)\n"
        "  export IN.rad -o OUT.csv [--iso11929 [--gamma G]]\n"
        "              both tables as CSV for a spreadsheet in the user's locale;\n"
        "              --iso11929 adds the ISO 11929 limits of the water samples\n"
        "  iso11929 IN.rad [--gamma G]\n"
        "              the ISO 11929 characteristic limits of every water-sample\n"
        "              row, one line each: track= row= y= u_y= decision_threshold=\n"
        "              detection_limit= best_estimate= u_best_estimate= lower_limit=\n"
        "              upper_limit= effect=yes|no, or error= and the reason;\n"
        "              1 - G is the coverage probability (default G = 0.05)\n"
        "  plateau FILE.plt --track 1|2\n"
        "              the plateau analysis of one track of a plateau file\n"
        "  spectrum FILE [--png OUT --track 1|2]\n"
        "              a spectrum file's counting time and window sums of both\n"
        "              tracks; --png also draws the track's spectrum into OUT\n"
        "  print IN.rad -o OUT.pdf [--tracks 1|2|12]\n"
        "              the printed tables of a results file as PDF, both tracks\n"
        "              unless --tracks names one\n"
        "send, measure and evaluate take the program folder's lock, as the program\n"
        "does: while another program holds it they refuse and exit 3\n",
        stderr);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    // The same bytes as on every other system, UTF-8 lines ended by LF, and a
    // console that shows them as UTF-8.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
#endif
    if (kaven::CommandLineIs(argc, argv, "spectrum", "--png")) {
        return kaven::RunInGuiApplication(argc, argv, kaven::kSpectrumUsage,
                                          kaven::RunSpectrumCommand);
    }
    if (kaven::CommandLineIs(argc, argv, "print")) {
        return kaven::RunInGuiApplication(argc, argv, kaven::kPrintUsage, kaven::RunPrintCommand);
    }
    QCoreApplication application(argc, argv);
    const QStringList command = kaven::CommandWords(QCoreApplication::arguments());
    if (command.isEmpty() || command.front() == u"--help" || command.front() == u"-h") {
        PrintUsage();
        return command.isEmpty() ? kBadUsage : 0;
    }
    const std::unique_ptr<kaven::CliProgram> cli = kaven::OpenCliProgram();
    if (!cli) {
        return kBadUsage;
    }
    kaven::Program& program = cli->program;

    // Commands that use the instrument or write into the program folder take
    // the folder's lock, as the program does: never two of them at once.
    const QString home = program.Home.path();
    kaven::InstanceLock lock(home);
    kaven::FileJournal journal(home, cli->clock);
    const bool writes = command.front() == u"send" || command.front() == u"measure" ||
                        command.front() == u"evaluate";
    if (writes) {
        if (!lock.TryAcquire()) {
            cli->op.ShowMessage(kaven::MessageIcon::Error, u"Chyba"_s, lock.Refusal());
            return kFailed;
        }
        program.SetJournal(journal);
        program.Log().Add(u"kaven-cli "_s + command.join(u' '));
    }

    kaven::WatchForLostDevice(program);

    // send and measure take --trace FILE: every byte on the port into FILE.
    QStringList rest = command.mid(1);
    if (command.front() == u"send" || command.front() == u"measure") {
        const qsizetype at = rest.indexOf(u"--trace"_s);
        if (at >= 0) {
            const QString file = rest.value(at + 1);
            rest.remove(at, std::min<qsizetype>(2, rest.size() - at));
            if (file.isEmpty() || !cli->port.StartTrace(file)) {
                std::fprintf(stderr, "kaven-cli: cannot write the trace %s\n",
                             QDir::toNativeSeparators(file).toLocal8Bit().constData());
                return kBadUsage;
            }
        }
    }

    if (command.front() == u"settings" && command.size() == 1) {
        return kaven::RunSettingsCommand(program);
    }
    if (command.front() == u"send") {
        const int code = kaven::RunSendCommand(program, rest);
        if (code == kBadUsage) {
            PrintUsage();
        }
        return code;
    }
    const auto usageOnBadArguments = [](int code) {
        if (code == kBadUsage) {
            PrintUsage();
        }
        return code;
    };
    if (command.front() == u"measure") {
        const int code = kaven::RunMeasureCommand(program, rest);
        if (code == kBadUsage) {
            PrintUsage();
        }
        return code;
    }
    if (command.front() == u"evaluate") {
        return usageOnBadArguments(kaven::RunEvaluateCommand(program, command.mid(1)));
    }
    if (command.front() == u"chambers" && command.size() == 1) {
        return kaven::RunChambersCommand(program);
    }
    if (command.front() == u"history") {
        return usageOnBadArguments(kaven::RunHistoryCommand(program, command.mid(1)));
    }
    if (command.front() == u"spectrum") {
        return usageOnBadArguments(kaven::RunSpectrumCommand(program, command.mid(1)));
    }
    if (command.front() == u"plateau") {
        return usageOnBadArguments(kaven::RunPlateauCommand(program, command.mid(1)));
    }
    if (command.front() == u"iso11929") {
        return usageOnBadArguments(kaven::RunIso11929Command(program, command.mid(1)));
    }
    if (command.front() == u"export") {
        return usageOnBadArguments(kaven::RunExportCommand(program, command.mid(1)));
    }
    PrintUsage();
    return kBadUsage;
}

#include "MeasureCommand.h"

#include "CliOperator.h"
#include "CommandLine.h"
#include "app/Program.h"
#include "app/SerialPort.h"
#include "app/SettingsFile.h"
#include "chambers/ChamberFile.h"
#include "link/InstrumentLink.h"
#include "runs/ResultsFile.h"
#include "runs/RunDriver.h"
#include "runs/ZeroHvQuestion.h"
#include "spectra/SpectrumShow.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

#ifdef Q_OS_UNIX
int g_stopPipe[2] = {-1, -1};
// The signal (SIGINT or SIGTERM) that interrupted the run; 0 while none did.
volatile std::sig_atomic_t g_interrupt = 0;

void OnStopSignal(int signal) {
    if (signal != SIGUSR1) {
        g_interrupt = signal;
    }
    const char stop = 'S';
    [[maybe_unused]] const auto written = write(g_stopPipe[1], &stop, 1);
}

void Catch(int signal, bool once) {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // A second Ctrl+C ends the program at once, should the STOP hang.
    action.sa_flags = static_cast<int>(SA_RESTART | (once ? SA_RESETHAND : 0U));
    sigaction(signal, &action, nullptr);
}

// SIGUSR1 presses STOP; SIGINT and SIGTERM do what quitting the program
// during a run does: STOP, and the run ends as after it, its completed
// repeats evaluated and saved. The signal only writes a byte, and the event
// loop, which every wait of the run pumps, hands it to SendStop.
std::unique_ptr<QSocketNotifier> StopOnSignal(Program& program) {
    if (pipe(g_stopPipe) != 0) {
        return {};
    }
    auto notifier = std::make_unique<QSocketNotifier>(g_stopPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, [&program] {
        char stop = 0;
        [[maybe_unused]] const auto got = read(g_stopPipe[0], &stop, 1);
        SendStop(program);
    });
    Catch(SIGUSR1, false);
    Catch(SIGINT, true);
    Catch(SIGTERM, true);
    return notifier;
}

int Interrupt() { return g_interrupt; }
#else
std::unique_ptr<QObject> StopOnSignal(Program&) { return {}; }
int Interrupt() { return 0; }
#endif

// Where the START stands, on standard error, a line each time that changes:
// the rows, the repeat and the time left, so that a headless run can be followed.
class ProgressLines {
public:
    explicit ProgressLines(RunProgress& progress) : progress_(progress) {
        id_ = progress_.Subscribe([this] { Print(); });
    }
    ~ProgressLines() { progress_.Unsubscribe(id_); }
    ProgressLines(const ProgressLines&) = delete;
    ProgressLines& operator=(const ProgressLines&) = delete;

private:
    void Print() {
        const QString line = ProgressLine(progress_.Look());
        if (line.isEmpty() || line == last_) {
            return;
        }
        last_ = line;
        std::fputs((u"Průběh: "_s + line + u'\n').toUtf8().constData(), stderr);
        std::fflush(stderr);
    }

    RunProgress& progress_;
    int id_ = 0;
    QString last_;
};

}  // namespace

int RunMeasureCommand(Program& program, const QStringList& arguments) {
    if (arguments.size() != 3 || arguments[1] != u"--rows") {
        return kExitBadUsage;
    }
    const QStringList rows = arguments[2].split(u',');
    bool ok1 = false;
    bool ok2 = false;
    const int row1 = rows.value(0).toInt(&ok1);
    const int row2 = rows.value(1).toInt(&ok2);
    if (rows.size() != 2 || !ok1 || !ok2 || row1 < 0 || row2 < 0) {
        return kExitBadUsage;
    }
    LoadSettings(program);
    program.Port.SetPortNumber(program.settings.PortNumber);
    LoadChamberList(program, false);
    const QString path = QFileInfo(arguments[0]).absoluteFilePath();
    if (!LoadResultsFile(program, path)) {
        return kExitError;
    }
    program.ResultsFilePath = path;
    const auto stop = StopOnSignal(program);
    const ProgressLines progress(program.Progress);
    RunWindows windows;
    // The question about a track at 0 V is answered no here: such a START
    // measures nothing and the command fails.
    bool refusedAtZeroHv = false;
    windows.chooseRows = [&program, &refusedAtZeroHv, row1, row2](
                             int, int, int) -> std::optional<std::pair<int, int>> {
        if (!ConfirmMeasuringAtZeroHv(program, {row1, row2})) {
            refusedAtZeroHv = true;
            return std::nullopt;
        }
        return std::pair{row1, row2};
    };
    // A spectrum row leaves its file in DATA as in the program's window.
    windows.finishSpectrumRow = [&program](int track) { SaveSpectrumRow(program, track); };
    const StartOutcome outcome = START_MERENI(program, windows);
    if (const int signal = Interrupt(); signal != 0) {
        std::fputs(u"Měření přerušeno signálem %1.\n"_s.arg(signal == SIGINT ? u"SIGINT"_s : u"SIGTERM"_s)
                       .toUtf8()
                       .constData(),
                   stderr);
        return kExitInterrupted + signal;
    }
    if (refusedAtZeroHv) {
        return kExitError;
    }
    switch (outcome.end) {
        case StartOutcome::End::Completed:
            return kExitOk;
        case StartOutcome::End::Stopped:
            return kExitStopped;
        case StartOutcome::End::Failed:
        case StartOutcome::End::EntryError:
            return kExitError;
        case StartOutcome::End::NotRun:
            break;
    }
    return static_cast<CliOperator&>(program.Op).ErrorReported() ? kExitError : kExitOk;
}

}  // namespace kaven

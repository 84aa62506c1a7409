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
#include "spectra/SpectrumShow.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

#ifdef Q_OS_UNIX
int g_stopPipe[2] = {-1, -1};

void OnStopSignal(int) {
    const char stop = 'S';
    [[maybe_unused]] const auto written = write(g_stopPipe[1], &stop, 1);
}

// SIGUSR1 presses STOP: the signal only writes a byte, and the event loop,
// which every wait of the run pumps, hands it to SendStop.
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
    std::signal(SIGUSR1, OnStopSignal);
    return notifier;
}
#else
std::unique_ptr<QObject> StopOnSignal(Program&) { return {}; }
#endif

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
    RunWindows windows;
    windows.chooseRows = [row1, row2](int, int, int) { return std::pair{row1, row2}; };
    // A spectrum row leaves its file in DATA as in the program's window.
    windows.finishSpectrumRow = [&program](int track) { SaveSpectrumRow(program, track); };
    START_MERENI(program, windows);
    return static_cast<CliOperator&>(program.Op).ErrorReported() ? kExitError : kExitOk;
}

}  // namespace kaven

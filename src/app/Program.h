#pragma once

#include "app/ChamberRecord.h"
#include "app/Journal.h"
#include "app/RunProgress.h"
#include "app/RunTable.h"
#include "app/ServiceAccess.h"
#include "app/Settings.h"
#include "app/SpectrumSet.h"
#include "base/PerTrack.h"

#include <QDir>
#include <QList>
#include <QString>

#include <array>
#include <random>

namespace kaven {

class Clock;
class Operator;
class SerialPort;
class Sound;

// What the instrument is doing, as every wait and command sees it, with the
// values the lab's documents give it. How a command ended is not told here:
// every command returns its outcome (link/CommandOutcome.h).
enum class InstrumentState : int {
    Ready = 0,
    Measuring = 1,  // a start was sent and the instrument counts
    Stopped = 2,    // the operator's STOP: ends every wait, commands refuse
    TimedOut = 4,   // the instrument did not end the measurement
};

// The program-wide state, one instance per process, passed by reference to
// whatever needs it, together with the services through which the logic meets
// the person, the time, the sound and the instrument.
struct Program {
    Program(QDir home, Operator& op, Clock& clock, Sound& sound, SerialPort& port);

    // The message panel of the main window's status bar, as last written.
    void SetStatusText(const QString& text);
    const QString& StatusText() const { return statusText_; }

    // The program folder: every file and data folder lives here.
    QDir Home;
    QString HomeFile(const QString& name) const { return Home.filePath(name); }

    Operator& Op;
    Clock& Time;
    Sound& Audio;
    SerialPort& Port;

    Settings settings;
    ChamberList Chambers;
    SpectrumSet Spectrum;
    int RoiMode = 1;  // 1 measurement window, 2 plateau window, else the whole spectrum
    // One owner: only the link writes it (its commands, SendStop, and
    // ClearStop when a START or a command of the panel begins).
    InstrumentState Instrument = InstrumentState::Ready;
    int MeasureTime = 0;  // s, one repeat, 1..16382
    int Repeats = 1;
    PerTrack<int> RunPosition;  // row measured by the current or next start; 0: not measured
    QString ResultsFilePath;
    // The results files loaded in this session that the tables could not
    // take whole (rows beyond 20, fields beyond the last column), each with
    // what the tables left out: saving over such a file would destroy that,
    // so such a save is refused. Loading another file does not lift it, since
    // the results file of the runs may still be one of these.
    struct PartlyLoadedFile {
        QString path;
        QString leftOut;
    };
    QList<PartlyLoadedFile> PartlyLoaded;
    int RunInProgress = 0;  // -1 while a run executes
    int ActiveTrack = 1;
    int WaveDeviceCount = 0;
    int ChannelCount = kChannels;
    int PlateauHvLow = 300;
    int PlateauHvHigh = 1200;
    int PlateauHvStep = 9;

    PerTrack<RunTable> Tables{RunTable(1), RunTable(2)};
    // Where the START or the plateau scan in progress stands.
    RunProgress Progress{Time};
    ServiceAccess Service;

    // Source of the simulated spectra when no instrument is configured.
    std::minstd_rand SimulationRandom{std::random_device{}()};

    // The lab's journal: one call adds one line. It keeps nothing until the
    // program (or a test) puts a journal behind it.
    Journal& Log() { return *journal_; }
    void SetJournal(Journal& journal) { journal_ = &journal; }

private:
    QString statusText_;
    NullJournal nullJournal_;
    Journal* journal_ = &nullJournal_;
};

}  // namespace kaven

#pragma once

#include "app/ChamberRecord.h"
#include "app/Journal.h"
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

// What the instrument is doing, as every wait and command sees it.
enum InstrumentStateValue : int {
    kReady = 0,
    kMeasuring = 1,
    kStopped = 2,   // STOP sent or requested, or the link gave up
    kTimedOut = 4,  // the instrument did not finish the measurement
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
    // Counts inside the counting window per repeat or scan step; index 0 the
    // total of a row.
    std::array<PerTrack<float>, 6> RoiSums{};
    int RoiMode = 1;  // 1 measurement window, 2 plateau window, else the whole spectrum
    int InstrumentState = kReady;
    int MeasureTime = 0;  // s, one repeat, 1..16382
    int Repeats = 1;
    int MeasurementNo = 0;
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

#include "DemoFolder.h"

#include "Tones.h"
#include "app/Clock.h"
#include "app/Placement.h"
#include "app/Program.h"
#include "app/RunTable.h"
#include "app/SettingsFile.h"
#include "app/SilentOperator.h"
#include "app/Sound.h"
#include "app/Startup.h"
#include "base/DateTimeText.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "base/TextNumbers.h"
#include "chambers/ChamberFile.h"
#include "chambers/ChamberLookup.h"
#include "chambers/HistoryFile.h"
#include "evaluation/CorrectionFactors.h"
#include "plateau/PlateauScan.h"
#include "plateau/PlateauSession.h"
#include "plateau/PlateauSheet.h"
#include "plateau/PlateauTable.h"
#include "runs/ResultsFile.h"
#include "runs/RunDriver.h"
#include "runs/RunTableEditing.h"
#include "sim/InstrumentModel.h"
#include "sim/SimulatedPort.h"
#include "spectra/SpectrumDisplay.h"
#include "spectra/SpectrumShow.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <deque>
#include <functional>
#include <random>
#include <vector>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr std::uint32_t kSeed = 20261;

// Time as the lab lives it, but only as fast as the work asks: every wait of
// the program moves it on at once, and the builder moves it on to the next
// piece of work. It never runs back.
class DemoClock final : public Clock {
public:
    explicit DemoClock(QDateTime start) : start_(std::move(start)) {}
    QDateTime Now() const override { return start_.addMSecs(elapsedMs_); }
    qint64 MonotonicMs() const override { return elapsedMs_; }
    void Pump(int maxMs) override { elapsedMs_ += std::max(1, maxMs); }
    void MoveTo(const QDateTime& when) {
        elapsedMs_ = std::max(elapsedMs_, start_.msecsTo(when));
    }

private:
    QDateTime start_;
    qint64 elapsedMs_ = 0;
};

// The operator of a good day: types the names it was given, takes every
// result into the register and the settings, and notes every box, since in
// the demo none should come.
class DemoOperator final : public SilentOperator {
public:
    void Type(const QString& text) { typed_.push_back(text); }
    const QStringList& Boxes() const { return boxes_; }

    void ShowMessage(MessageIcon, const QString& title, const QString& text) override {
        boxes_.append(title + u": "_s + QString(text).replace(u'\r', u' '));
    }
    bool AskYesNo(MessageIcon, const QString&, const QString&, bool) override { return true; }
    std::optional<QString> PromptText(const QString&, const QString&, const QString&,
                                      bool) override {
        return Next();
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override {
        return Next();
    }

private:
    std::optional<QString> Next() {
        if (typed_.empty()) {
            return std::nullopt;
        }
        QString text = typed_.front();
        typed_.pop_front();
        return text;
    }

    std::deque<QString> typed_;
    QStringList boxes_;
};

class NoSound final : public Sound {
public:
    int DeviceCount() const override { return 0; }
    void Play(const QString&, bool) override {}
};

// The spectrum windows of a lab nobody looks at while the demo is made.
class UnseenSpectra final : public SpectrumDisplay {
public:
    void Draw(int) override {}
    void LayOverTrackWindow(int) override {}
    void SetWindowCaption(int, const QString&) override {}
    void ShowWindow(int) override {}
    void TileWindows() override {}
};

class BothTracksFrame final : public PlateauFrame {
public:
    explicit BothTracksFrame(PlateauState& state) : state_(state) {}
    void ChooseTracks() override { state_.TrackChoice = {1, 1}; }
    void CloseWindow() override {}

private:
    PlateauState& state_;
};

struct DemoChamber {
    const char16_t* name;
    double efficiency;      // what a calibration finds, 1/(Bq.s)
    double backgroundRate;  // counts per second of the empty chamber
};

constexpr DemoChamber kChambers[] = {
    {u"K1", 0.2310, 0.047}, {u"K2", 0.2475, 0.052}, {u"K3", 0.2192, 0.049},
    {u"K4", 0.2406, 0.051}, {u"K5", 0.2263, 0.046}, {u"K6", 0.2518, 0.050},
};

QString Padded(QStringView name) { return name.toString().leftJustified(kChamberNameWidth, u' '); }

// One row of a series as the operator lays it out.
struct Row {
    QStringView kind;
    QString chamber;      // as typed, unpadded; empty for none
    QString sampleNo;
    QString description;
    QString timeRepeats;
    QString volume;       // VZO
    double activity = 0;  // VZO: Bq/l meant to be found; UCI: the etalon's Ra-226, Bq
    int samplingHoursBefore = 0;  // VZO: hours between sampling and the circulation
    double etalonDays = 0;        // UCI: days the etalon was closed
    double rate = 0;              // SPE: counts per second of the source
};

int CountingSeconds(const QString& timeRepeats) {
    const QStringList parts = timeRepeats.split(u'/');
    return parts.value(0).toInt() * std::max(1, parts.value(1).toInt());
}

// The seconds one row keeps the instrument busy, and a margin for the
// operator's changing of the chambers.
int SlotSeconds(const QString& timeRepeats) { return CountingSeconds(timeRepeats) + 15 * 60; }

class Lab {
public:
    Lab(const QString& folder, const QDateTime& start)
        : clock_(start), model_(kSeed, {}, 0), port_(model_, clock_),
          program_(QDir(folder), op_, clock_, sound_, port_), random_(kSeed) {}

    Program& P() { return program_; }
    DemoClock& Clock() { return clock_; }
    DemoOperator& Op() { return op_; }
    // What went wrong on the way: the boxes shown and the files not written.
    QStringList Problems() const { return op_.Boxes() + problems_; }

    void Settle() {
        PrepareProgram(program_);
        Settings& s = program_.settings;
        s.PortNumber = 1;
        s.RowCount = 10;
        s.KAlpha = 1.645f;
        s.KBeta = 1.645f;
        s.RelativeUncertainty = 0.0f;
        s.ResultsAsNda = 0;
        for (const int t : {1, 2}) {
            s.Hv[t] = 650.0f;
            s.SpareFactor[t] = 1.0f;
            s.MeasureRoiLow[t] = 12;
            s.MeasureRoiHigh[t] = 250;
            s.PlateauRoiLow[t] = 12;
            s.PlateauRoiHigh[t] = 250;
            WorkingPointRecord& wp = s.WorkingPoint[t];
            wp.EtalonActivity = t == 1 ? 5.0f : 4.0f;
            wp.EtalonNumber = t == 1 ? u"PB-2231"_s : u"PB-2232"_s;
            wp.EtalonRefDate = u"15.03.2024"_s;
        }
        CreateTables(program_);
        SaveSettings(program_);
    }

    // The register as it stood before these weeks: every chamber calibrated
    // every two months for two years and its background measured every two
    // weeks since the summer, a little scatter on each.
    void OlderHistories(const QDate& today) {
        std::normal_distribution<double> scatter(0.0, 1.0);
        ChamberList chambers;
        for (const DemoChamber& c : kChambers) {
            const QString name = Padded(c.name);
            ChamberRecord record{name, 0, 0, QString(16, u' '), 0};
            for (int k = 11; k >= 0; --k) {
                const QDateTime when(today.addDays(-35 - 61 * k), QTime(8, 10));
                // Chambers lose a little efficiency as they age.
                const double drift = 1.0 + 0.004 * k;
                const auto efficiency =
                    static_cast<float>(c.efficiency * drift * (1.0 + 0.012 * scatter(random_)));
                Note(AppendEfficiencyHistory(program_.Home, name, FormatDateTime(when), efficiency));
                record.Efficiency = efficiency;
            }
            for (int k = 11; k >= 0; --k) {
                const QDateTime when(today.addDays(-19 - 14 * k), QTime(15, 40));
                std::poisson_distribution<int> counts(c.backgroundRate * 3600.0);
                const auto n = static_cast<float>(counts(random_));
                Note(AppendBackgroundHistory(program_.Home, name, FormatDateTime(when), n, 3600));
                record.BackgroundCounts = n;
                record.BackgroundTime = 3600;
                record.DeterminationDate = FormatDateTime(when);
            }
            chambers.append(record);
        }
        program_.Chambers = chambers;
        Note(SaveChamberList(program_));
    }

    // The detector plateau of both tracks against the working-point etalons,
    // 10 s a step, its working points taken into the settings.
    QString Plateau(const QDateTime& when, const QString& name) {
        clock_.MoveTo(when);
        model_.SetRates(4000, 3000);
        PlateauState state;
        PlateauSheet sheet;
        BothTracksFrame frame(state);
        PlateauSession session{program_, state, sheet, frame};
        op_.Type(name);
        op_.Type(u"10"_s);
        StartPlateauMeasurement(session);
        return name + u".PLT"_s;
    }

    // Lays the rows out in both tables as the operator types them, then
    // measures them pair by pair from `start`, each START in its own slot.
    // Returns the results file's name.
    QString Series(const QString& name, const QDateTime& start,
                   const std::vector<Row>& track1, const std::vector<Row>& track2) {
        ResetTables(program_, program_.settings.RowCount);
        program_.ResultsFilePath.clear();
        program_.RunPosition = {0, 0};
        const std::size_t pairs = std::max(track1.size(), track2.size());
        std::vector<QDateTime> starts;
        QDateTime at = start;
        for (std::size_t i = 0; i < pairs; ++i) {
            starts.push_back(at);
            const Row& leading = i < track1.size() ? track1[i] : track2[i];
            at = at.addSecs(SlotSeconds(leading.timeRepeats));
        }
        const auto layOut = [&](int track, const std::vector<Row>& rows) {
            for (std::size_t i = 0; i < rows.size(); ++i) {
                LayOut(track, static_cast<int>(i) + 1, rows[i], starts[i]);
            }
        };
        layOut(1, track1);
        layOut(2, track2);

        op_.Type(name);
        UnseenSpectra spectra;
        for (std::size_t i = 0; i < pairs; ++i) {
            clock_.MoveTo(starts[i]);
            const int row = static_cast<int>(i) + 1;
            const PerTrack<int> chosen{i < track1.size() ? row : 0, i < track2.size() ? row : 0};
            model_.SetRates(i < track1.size() ? Rate(track1[i]) : 0.0,
                            i < track2.size() ? Rate(track2[i]) : 0.0);
            RunWindows windows;
            windows.chooseRows = [chosen](int, int, int) {
                return std::optional<std::pair<int, int>>({chosen[1], chosen[2]});
            };
            windows.finishSpectrumRow = [this, &spectra](int track) {
                FinishSpectrumRow(program_, spectra, track);
            };
            START_MERENI(program_, windows);
        }
        return QFileInfo(program_.ResultsFilePath).fileName();
    }

    // Lays the rows out and saves them without measuring: the work of the day.
    QString ReadySeries(const QString& name, const QDateTime& start,
                        const std::vector<Row>& track1, const std::vector<Row>& track2) {
        ResetTables(program_, program_.settings.RowCount);
        // The chambers were filled one after another before the series, the
        // last one ten minutes before `start`: however soon the operator
        // starts, no row is counted before its circulation has ended.
        const std::size_t rows = std::max(track1.size(), track2.size());
        for (std::size_t i = 0; i < rows; ++i) {
            const int row = static_cast<int>(i) + 1;
            const QDateTime at = start.addSecs(-5 * 60 * static_cast<qint64>(rows - 1 - i));
            if (i < track1.size()) {
                LayOut(1, row, track1[i], at);
            }
            if (i < track2.size()) {
                LayOut(2, row, track2[i], at);
            }
        }
        const QString file = name + u".RAD"_s;
        if (!SaveResultsFile(program_, program_.HomeFile(u"DATA/"_s + file))) {
            problems_.append(u"nelze uložit "_s + file);
        }
        return file;
    }

private:
    // The circulation of a row measured at `start`: 30 minutes, ending ten
    // minutes before the counting starts.
    static QDateTime CirculationBegins(const QDateTime& start) { return start.addSecs(-40 * 60); }
    static constexpr int kCirculationMinutes = 30;

    void Type(int track, int row, int column, const QString& text) {
        if (!text.isEmpty()) {
            CommitText(program_, program_.Tables[track], row, column, text);
        }
    }
    void TypeWhen(int track, int row, int column, const QDateTime& when) {
        const QString text = FormatDateTime(when);
        CommitDateTime(program_.Tables[track], row, column,
                       {text.mid(0, 2), text.mid(3, 2), text.mid(6, 4), text.mid(11, 2),
                        text.mid(14, 2)});
    }

    void LayOut(int track, int row, const Row& r, const QDateTime& start) {
        RunTable& table = program_.Tables[track];
        CommitKind(table, row, r.kind.toString(), true);
        Type(track, row, SampleNo, r.sampleNo);
        if (!r.chamber.isEmpty()) {
            CommitChamber(program_, table, row, Padded(r.chamber));
        }
        Type(track, row, Description, r.description);
        Type(track, row, TimeRepeats, r.timeRepeats);
        if (r.kind == RowKind::Sample) {
            Type(track, row, Volume, r.volume);
            TypeWhen(track, row, SamplingTime,
                     CirculationBegins(start).addSecs(-3600 * r.samplingHoursBefore));
        }
        if (r.kind == RowKind::Sample || r.kind == RowKind::Calibration) {
            TypeWhen(track, row, CirculationStart, CirculationBegins(start));
            Type(track, row, CirculationMinutes, FormatNumber(kCirculationMinutes, u"0"));
        }
        if (r.kind == RowKind::Calibration) {
            Type(track, row, Activity, FormatNumber(r.activity, u"0.00"));
            Type(track, row, ParamA, FormatNumber(r.etalonDays, u"0"));
        }
    }

    // The count rate the row's source gives the simulated detector, so that
    // the evaluation finds what the row was meant to hold: the counting starts
    // ten minutes after the circulation.
    double Rate(const Row& r) const {
        const QString chamber = Padded(r.chamber);
        const double c = static_cast<double>(FactorC(CountingSeconds(r.timeRepeats) / 3600.0));
        const double b = static_cast<double>(FactorB(10.0 / 60.0));
        if (r.kind == RowKind::Sample) {
            const double efficiency = static_cast<double>(FindChamberEfficiency(program_.Chambers, chamber));
            const double d = static_cast<double>(FactorD(r.samplingHoursBefore + kCirculationMinutes / 60.0));
            return r.activity * efficiency * static_cast<double>(ParseDecimal(r.volume)) * b * d / c;
        }
        if (r.kind == RowKind::Calibration) {
            for (const DemoChamber& known : kChambers) {
                if (Padded(known.name) == chamber) {
                    return known.efficiency * r.activity * static_cast<double>(FactorA(r.etalonDays)) * b / c;
                }
            }
        }
        return r.rate;
    }

    void Note(const std::optional<QString>& error) {
        if (error) {
            problems_.append(*error);
        }
    }
    void Note(const std::optional<HistoryError>& error) {
        if (error) {
            problems_.append(u"historie: "_s + error->description);
        }
    }

    DemoClock clock_;
    DemoOperator op_;
    NoSound sound_;
    sim::InstrumentModel model_;
    sim::SimulatedPort port_;
    Program program_;
    std::mt19937 random_;
    QStringList problems_;
};

// The day and month that name a series' file, as a lab names them.
QString Ddmm(const QDate& day) { return FormatDateTime(QDateTime(day, QTime(0, 0)), u"ddmm"); }

Row Background(const QString& chamber) {
    return {RowKind::Background, chamber, {}, u"pozadí komory "_s + chamber, u"3600/1"_s, {}};
}

Row Sample(const QString& number, const QString& chamber, const QString& place, double volume,
           double activity, int samplingHoursBefore) {
    Row row{RowKind::Sample, chamber, number, place, u"1800/2"_s, FormatNumber(volume, u"#0.####")};
    row.activity = activity;
    row.samplingHoursBefore = samplingHoursBefore;
    return row;
}

Row Calibration(const QString& chamber) {
    Row row{RowKind::Calibration, chamber, u"ET-07"_s, u"kalibrace etalonem Ra-226 ET-07"_s,
            u"1800/3"_s, {}};
    row.activity = 15.20;
    row.etalonDays = 30;
    return row;
}

Row Spectrum(double rate) {
    Row row{RowKind::Spectrum, {}, {}, {}, u"600/1"_s, {}};
    row.rate = rate;
    return row;
}

}  // namespace

namespace {

DemoFolderResult FillDemoFolder(const QString& folder, const QDateTime& today,
                                const QString& readyTimeRepeats);

}  // namespace

DemoFolderResult BuildDemoFolder(const QString& folderGiven, const QDateTime& today,
                                 const QString& readyTimeRepeats) {
    // Every path below is the folder's own: a relative one would be taken
    // relative to it a second time.
    const QString folder = QDir(folderGiven).absolutePath();
    const QDir dir(folder);
    const bool existed = dir.exists();
    if (existed && !dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        return {std::nullopt, u"složka není prázdná: "_s + QDir::toNativeSeparators(folder)};
    }
    if (!QDir().mkpath(folder)) {
        return {std::nullopt, u"složku nelze založit: "_s + QDir::toNativeSeparators(folder)};
    }
    DemoFolderResult result = FillDemoFolder(folder, today, readyTimeRepeats);
    if (!result.content) {
        // Nothing half-made stays behind: the folder is as it was found.
        QDir made(folder);
        if (existed) {
            for (const QFileInfo& entry :
                 made.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
                if (entry.isDir() && !entry.isSymLink()) {
                    QDir(entry.filePath()).removeRecursively();
                } else {
                    QFile::remove(entry.filePath());
                }
            }
        } else {
            made.removeRecursively();
        }
    }
    return result;
}

namespace {

DemoFolderResult FillDemoFolder(const QString& folder, const QDateTime& today,
                                const QString& readyTimeRepeats) {
    const QDate day = today.date();
    Lab lab(folder, QDateTime(day.addDays(-200), QTime(7, 0)));
    Program& p = lab.P();
    lab.Settle();
    for (const auto& [name, bytes] : {std::pair{u"stop.wav"_s, CallBackSound()},
                                      std::pair{u"zvuky/hejty.wav"_s, StopMenuSound()}}) {
        QDir(folder).mkpath(QFileInfo(p.HomeFile(name)).path());
        if (const auto error = WriteFileAtomically(p.HomeFile(name), bytes)) {
            return {std::nullopt, *error};
        }
    }
    lab.OlderHistories(day);

    DemoFolderContent content;
    content.plateauFile =
        lab.Plateau(QDateTime(day.addDays(-17), QTime(9, 0)), u"plato"_s + Ddmm(day.addDays(-17)));

    const QString k1 = u"K1"_s, k2 = u"K2"_s, k3 = u"K3"_s, k4 = u"K4"_s, k5 = u"K5"_s, k6 = u"K6"_s;
    content.resultsFiles.append(lab.Series(
        Ddmm(day.addDays(-11)) + u"POZ"_s, QDateTime(day.addDays(-11), QTime(7, 30)),
        {Background(k1), Background(k2), Background(k3)},
        {Background(k4), Background(k5), Background(k6)}));
    content.resultsFiles.append(lab.Series(
        Ddmm(day.addDays(-10)) + u"UCI"_s, QDateTime(day.addDays(-10), QTime(8, 40)),
        {Calibration(k1), Calibration(k2)}, {Calibration(k4), Calibration(k5)}));
    content.resultsFiles.append(lab.Series(
        Ddmm(day.addDays(-9)) + u"VZO"_s, QDateTime(day.addDays(-9), QTime(8, 40)),
        {Sample(u"2026/1187"_s, k1, u"studna Horní Mlýn"_s, 0.5, 17.5, 3),
         Sample(u"2026/1188"_s, k2, u"vrt HV-3 Lhota"_s, 0.5, 48.2, 4),
         Sample(u"2026/1189"_s, k3, u"pramen Pod Skalou"_s, 0.5, 6.3, 5),
         Sample(u"2026/1190"_s, k1, u"vodovod Dolní Ves"_s, 0.5, 1.2, 6),
         Sample(u"2026/1191"_s, k2, u"studna č.p. 112 Záhoří"_s, 0.25, 112.0, 7)},
        {Sample(u"2026/1192"_s, k4, u"vrt Kamenice"_s, 0.5, 25.9, 3),
         Sample(u"2026/1193"_s, k5, u"pramen U Kaple"_s, 0.5, 3.1, 4),
         Sample(u"2026/1194"_s, k6, u"studna ZŠ Lipová"_s, 0.5, 64.7, 5),
         Sample(u"2026/1195"_s, k4, u"vodojem Na Vyhlídce"_s, 0.5, 0.1, 6),
         Sample(u"2026/1196"_s, k5, u"vrt Březí 2"_s, 0.25, 210.5, 7)}));
    content.resultsFiles.append(lab.Series(
        Ddmm(day.addDays(-4)) + u"VZO"_s, QDateTime(day.addDays(-4), QTime(8, 40)),
        {Sample(u"2026/1201"_s, k3, u"studna Horní Mlýn, opakovaný odběr"_s, 0.5, 18.1, 2),
         Sample(u"2026/1202"_s, k1, u"vrt Rybníček"_s, 0.5, 9.8, 3),
         Spectrum(35.0)},
        {Sample(u"2026/1203"_s, k6, u"pramen Studánka"_s, 0.5, 31.4, 2),
         Sample(u"2026/1204"_s, k4, u"studna Na Výsluní"_s, 0.5, 4.6, 3),
         Spectrum(28.0)}));
    const QString spectrumBase = content.resultsFiles.last().chopped(4);
    content.spectrumFiles = {spectrumBase + u".sp1"_s, spectrumBase + u".sp2"_s};

    // Today's samples, laid out for a START with the simulated instrument:
    // short counts, so that a newcomer sees a whole run.
    Row short1 = Sample(u"2026/1210"_s, k2, u"studna Pod Lesem"_s, 0.5, 0, 3);
    Row short2 = Sample(u"2026/1211"_s, k3, u"vrt Horka"_s, 0.5, 0, 3);
    Row short3 = Sample(u"2026/1212"_s, k5, u"pramen Pod Hrází"_s, 0.5, 0, 3);
    Row short4 = Sample(u"2026/1213"_s, k6, u"studna Zahradní 4"_s, 0.5, 0, 3);
    for (Row* row : {&short1, &short2, &short3, &short4}) {
        row->timeRepeats = readyTimeRepeats;
    }
    lab.Clock().MoveTo(today);
    content.readySeries = lab.ReadySeries(u"DEMO"_s, today, {short1, short2}, {short3, short4});

    SaveSettings(p);
    // Without a placement the program opens minimised; a newcomer should see it.
    if (const auto error = WriteFileAtomically(p.HomeFile(u"MDI_KAVEN.INI"_s),
                                               FormatPlacement(2, 0, 0, 15360, 11520))) {
        return {std::nullopt, *error};
    }
    if (const QStringList problems = lab.Problems(); !problems.isEmpty()) {
        return {std::nullopt, u"práce ukázkové laboratoře se nezdařila: "_s + problems.join(u" | ")};
    }
    return {content, {}};
}

}  // namespace

}  // namespace kaven

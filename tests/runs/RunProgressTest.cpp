#include "app/RunProgress.h"

#include "LinkBench.h"
#include "app/RunTable.h"
#include "link/InstrumentLink.h"
#include "runs/RunDriver.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

constexpr double kByteS = 10.0 / 9600.0;
constexpr double kCommandS = 6 * kByteS;  // "U", its echo, the frame and the answer
constexpr double kBlockS = 1027 * kByteS;

// A background row, which needs no more than its chamber and its time.
void BackgroundRow(Program& p, int track, int row, const QString& timeRepeats) {
    RunTable& t = p.Tables[track];
    t.SetCell(row, Code, u"POZ"_s);
    t.MarkRowKind(row, u"POZ");
    t.SetCell(row, Chamber, u"K12       "_s);
    t.SetCell(row, TimeRepeats, timeRepeats);
}

double Seconds(const Clock& clock) {
    return static_cast<double>(clock.MonotonicMs()) / 1000.0;
}

// A START on the simulated instrument at 9600 bit/s on the fake clock, with
// what its progress said on the way.
struct Series {
    explicit Series(int baud = 9600) : bench({}, baud) {
        QLocale::setDefault(QLocale::c());
        QDir(bench.folder.path()).mkpath(u"DATA"_s);
        bench.program.ResultsFilePath = QDir(bench.folder.path()).filePath(u"DATA/s.RAD"_s);
        listener = bench.program.Progress.Subscribe([this] {
            reports.append({Seconds(bench.clock), bench.program.Progress.Look()});
        });
        bench.op.onNotice = [this] { atNotice = bench.program.Progress.Look(); };
    }
    ~Series() {
        bench.program.Progress.Unsubscribe(listener);
        QLocale::setDefault(QLocale::system());
    }
    void Start(int row1, int row2) {
        RunWindows windows;
        windows.chooseRows = [row1, row2](int, int, int) { return std::pair{row1, row2}; };
        START_MERENI(bench.program, windows);
        ended = Seconds(bench.clock);
    }

    struct Report {
        double at;
        RunProgress::View view;
    };
    LinkBench bench;
    int listener = 0;
    QList<Report> reports;
    RunProgress::View atNotice;
    double ended = 0;
};

TEST(RunProgress, AtTheStartTheTimeLeftIsTheLeastTimeAndItFallsToNothingAtTheEnd) {
    Series s;
    BackgroundRow(s.bench.program, 1, 1, u"600/3"_s);
    BackgroundRow(s.bench.program, 2, 1, u"600/3"_s);
    double lastRepeatAt = -1;
    double leftAtLastRepeat = 0;
    QList<double> sampled;  // the time left, once every simulated minute
    qint64 nextSample = 0;
    s.bench.clock.onPump = [&] {
        const RunProgress::View view = s.bench.program.Progress.Look();
        if (view.unit == 3 && lastRepeatAt < 0 && view.unitFraction > 0) {
            lastRepeatAt = Seconds(s.bench.clock);
            leftAtLastRepeat = view.leftSeconds;
        }
        if (s.bench.clock.MonotonicMs() >= nextSample && !view.waitingForOperator &&
            s.bench.program.Progress.Active()) {
            sampled.append(view.leftSeconds);
            nextSample += 60000;
        }
    };
    s.Start(1, 1);
    s.bench.clock.onPump = nullptr;

    // Both voltages and their 2 s; in each repeat the time and its 0.5 s, the
    // start, the counting, the data sent at its end, 1 s, the transfer; then
    // track 2's time and its 0.5 s.
    const double least = 2 * kCommandS + 2.0 +
                         3 * (3 * kCommandS + 0.5 + 600 + kBlockS + 1.0 + kBlockS) + kCommandS +
                         0.5;
    ASSERT_FALSE(s.reports.isEmpty());
    const RunProgress::View& first = s.reports.front().view;
    EXPECT_NEAR(first.leftSeconds, least, 1.0);
    EXPECT_EQ(ProgressWhereText(first), u"Trasa 1 ř. 1, Trasa 2 ř. 1"_s);
    EXPECT_EQ(ProgressUnitText(first), u"opakování 1 / 3"_s);
    // The operator is called when the counting is over, before track 2's short phase.
    const QDateTime started = s.bench.clock.Now().addMSecs(-s.bench.clock.MonotonicMs());
    EXPECT_NEAR(static_cast<double>(started.msecsTo(first.operatorNeededAt)) / 1000.0,
                least - kCommandS - 0.5, 1.0);

    // The plan holds against what the run took, and only falls.
    EXPECT_NEAR(first.leftSeconds, s.ended - s.reports.front().at, 1.0);
    ASSERT_GT(lastRepeatAt, 0);
    EXPECT_NEAR(leftAtLastRepeat, s.ended - lastRepeatAt, 1.0);
    ASSERT_GE(sampled.size(), 25);
    for (qsizetype i = 1; i < sampled.size(); ++i) {
        EXPECT_LT(sampled[i], sampled[i - 1]);
    }

    // The rows are done when the operator is called; the rest is the tail.
    EXPECT_TRUE(s.atNotice.waitingForOperator);
    EXPECT_EQ(s.atNotice.rows, (PerTrack<int>{0, 0}));
    EXPECT_LT(s.atNotice.leftSeconds, 1.0);
    EXPECT_FALSE(s.bench.program.Progress.Active());
    EXPECT_EQ(s.bench.program.Progress.Look().leftSeconds, 0.0);
    EXPECT_EQ(s.bench.program.Progress.Look().rows, (PerTrack<int>{0, 0}));
    EXPECT_EQ(s.bench.program.StatusText(),
              u"START ukončen v "_s + s.bench.clock.Now().toString(u"HH:mm"_s) +
                  u", změřeno: Trasa 1 ř. 1, Trasa 2 ř. 1, 3 × 600 s."_s);
}

TEST(RunProgress, StopClearsTheMarksAndTheStatusLineSaysAfterWhichRepeat) {
    Series s;
    BackgroundRow(s.bench.program, 1, 2, u"60/3"_s);
    BackgroundRow(s.bench.program, 2, 4, u"60/3"_s);
    s.bench.clock.onPump = [&] {
        if (s.bench.model.Starts() == 2 &&
            s.bench.program.Instrument == InstrumentState::Measuring) {
            SendStop(s.bench.program);
        }
    };
    PerTrack<int> markedInRepeat2;
    const int peek = s.bench.program.Progress.Subscribe([&] {
        const RunProgress::View view = s.bench.program.Progress.Look();
        if (view.unit == 2 && !view.waitingForOperator) {
            markedInRepeat2 = view.rows;
        }
    });
    s.Start(2, 4);
    s.bench.program.Progress.Unsubscribe(peek);
    s.bench.clock.onPump = nullptr;

    EXPECT_EQ(markedInRepeat2, (PerTrack<int>{2, 4}));
    EXPECT_EQ(s.atNotice.rows, (PerTrack<int>{0, 0}));
    EXPECT_FALSE(s.bench.program.Progress.Active());
    EXPECT_EQ(s.bench.program.StatusText(),
              u"START zastaven v "_s + s.bench.clock.Now().toString(u"HH:mm"_s) +
                  u" po opakování 1 / 3: Trasa 1 ř. 2, Trasa 2 ř. 4."_s);
}

// Whatever the rows, the plan at the start is what the run then takes.
TEST(RunProgress, ThePlanFitsEveryLayoutOfTheRows) {
    struct Case {
        const char* name;
        int row1;
        int row2;
        const char16_t* kind2;
        const char16_t* time2;
        int port;
        int baud;
    };
    const Case cases[] = {
        {"both tracks", 1, 1, u"POZ", u"120/2", 1, 9600},
        {"track 1 alone", 1, 0, u"POZ", u"120/2", 1, 9600},
        {"track 2 alone", 0, 1, u"POZ", u"120/2", 1, 9600},
        {"track 2 alone, a spectrum", 0, 1, u"SPE", u"300/3", 1, 9600},
        {"an instant line", 1, 1, u"POZ", u"120/2", 1, 0},
        {"no instrument", 1, 1, u"POZ", u"120/2", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Series s(c.baud);
        s.bench.program.settings.PortNumber = static_cast<std::int16_t>(c.port);
        BackgroundRow(s.bench.program, 1, 1, u"120/2"_s);
        RunTable& two = s.bench.program.Tables[2];
        two.SetCell(1, Code, QString::fromUtf16(c.kind2));
        two.SetCell(1, Chamber, u"K12       "_s);
        two.SetCell(1, TimeRepeats, QString::fromUtf16(c.time2));
        s.Start(c.row1, c.row2);
        ASSERT_FALSE(s.reports.isEmpty());
        const double planned = s.reports.front().view.leftSeconds;
        const bool instantLine = c.baud == 0 && c.port != 0;
        if (!instantLine) {
            EXPECT_NEAR(planned, s.ended - s.reports.front().at, 1.0);
        } else {
            // Planned at the speed the port is set to, which this line does
            // not take: the plan is too long at first...
            EXPECT_GT(planned, s.ended - s.reports.front().at + 2.0);
        }
        // ... and the first repeat puts it right for the last.
        const auto last = std::find_if(s.reports.rbegin(), s.reports.rend(), [](const auto& r) {
            return r.view.unit == r.view.units && r.view.unitFraction == 0.0 &&
                   !r.view.waitingForOperator && r.view.units > 1;
        });
        if (last != s.reports.rend()) {
            EXPECT_NEAR(last->view.leftSeconds, s.ended - last->at, 1.0);
        }
        EXPECT_EQ(s.bench.program.Progress.Look().leftSeconds, 0.0);
    }
}

TEST(RunProgress, TimesReadAsTheOperatorReadsThem) {
    EXPECT_EQ(DurationText(0), u"0:00"_s);
    EXPECT_EQ(DurationText(44.2), u"0:45"_s);
    EXPECT_EQ(DurationText(725), u"12:05"_s);
    EXPECT_EQ(DurationText(3723), u"1:02:03"_s);
    EXPECT_EQ(DurationText(-3), u"0:00"_s);
}

}  // namespace
}  // namespace kaven

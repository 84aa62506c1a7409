#include "SendCli.h"

#include "CliOperator.h"
#include "app/InstrumentValues.h"
#include "app/Program.h"
#include "app/SerialPort.h"
#include "app/SettingsFile.h"
#include "base/Rounding.h"
#include "base/TextNumbers.h"
#include "link/CommandExecutor.h"
#include "link/CommandSet.h"
#include "link/FrameCodec.h"
#include "link/InstrumentLink.h"
#include "link/OutcomeNotice.h"

#include <cstdio>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// Serves both as the upper limit and as the value used in place of an unusable time.
constexpr int kMaxCountingTime = 16382;

// The counting time as the panel takes it: the leading number to the nearest
// second; anything above 16382 or not above 0 becomes 16382.
int CountingTime(const QString& text) {
    const auto seconds = ToInt32(LeadingNumber(text));
    // The null test must come first, since the others read the value. "120" stays 120, while "0"
    // and "20000" both become 16382.
    if (!seconds || *seconds > kMaxCountingTime || *seconds <= 0) {
        return kMaxCountingTime;
    }
    return *seconds;
}

// Sends one command; true when the instrument carried it out: a setting
// answered, a start ended with the instrument's data, a transfer delivered
// its block (decoded into the spectra).
bool Send(Program& program, int code, double parameter = 0) {
    const auto [high, low] = EncodeWord(parameter);
    QByteArray reply;
    ClearStop(program);
    const CommandOutcome outcome = SendCommand(program, code, high, low, reply);
    TellCommandFailure(program, code, outcome);
    if (!Succeeded(outcome)) {
        return false;
    }
    if (code == kTransfer) {
        return DecodeTransfer(program, reply).has_value();
    }
    return true;
}

}  // namespace

int RunSendCommand(Program& program, const QStringList& arguments) {
    const QString what = arguments.value(0);
    const bool withValue = what == u"hv1" || what == u"hv2" || what == u"time";
    if ((withValue && arguments.size() != 2) || (what == u"start" && arguments.size() > 2) ||
        (!withValue && what != u"start" && arguments.size() != 1)) {
        return 2;
    }
    LoadSettings(program);
    program.Port.SetPortNumber(program.settings.PortNumber);
    auto& op = static_cast<CliOperator&>(program.Op);
    program.ActiveTrack = 1;
    bool done = false;
    if (what == u"hv1" || what == u"hv2") {
        const int track = what == u"hv1" ? 1 : 2;
        const double volts = LeadingNumber(arguments[1]);
        if (RefuseInstrumentValues(program, HvProblem(track, volts))) {
            return 3;
        }
        program.settings.Hv[track] = static_cast<float>(volts);
        done = Send(program, track == 1 ? kSetHv1 : kSetHv2, program.settings.Hv[track]);
    } else if (what == u"time") {
        program.MeasureTime = CountingTime(arguments[1]);
        done = Send(program, kSetTime, program.MeasureTime);
    } else if (what == u"start") {
        // The counting time the instrument was given, for the bound of the wait.
        if (arguments.size() == 2) {
            program.MeasureTime = CountingTime(arguments[1]);
        }
        done = Send(program, kStart);
    } else if (what == u"transfer") {
        done = Send(program, kTransfer);
        if (done) {
            program.RoiMode = 1;
            const auto [sum1, sum2] = WindowSums(program);
            std::printf("Track1Sum=%lld\nTrack2Sum=%lld\n", static_cast<long long>(sum1),
                        static_cast<long long>(sum2));
        }
    } else if (what == u"stop") {
        const CommandOutcome outcome = SendStop(program);
        return outcome != CommandOutcome::Done || op.ErrorReported() ? 3 : 0;
    } else if (what == u"check") {
        const CommandOutcome outcome = CheckLinkAsking(program);
        return Succeeded(outcome) ? 0 : 3;
    } else {
        return 2;
    }
    return done && !op.ErrorReported() ? 0 : 3;
}

}  // namespace kaven

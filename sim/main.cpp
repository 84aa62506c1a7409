// kaven-sim: the simulated counting instrument on a pseudo-terminal. Prints the
// device path on the first line; the program's port is then pointed at it
// (KAVEN_COMn=PATH or a line n=PATH in porty.ini).

#include "Faults.h"
#include "InstrumentModel.h"
#include "PtyServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The link naming the device, removed on the way out (unlink is safe in a
// signal handler).
const char* g_link = nullptr;

// Serves both as signal handler and as the way out when the device vanishes. _Exit runs no
// destructors and flushes no stdio buffers, which is what makes it usable inside a handler; the
// system closes the pseudo-terminal.
void End(int) {
    if (g_link != nullptr) {
        unlink(g_link);
    }
    std::_Exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(u"kaven-sim"_s);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Simulated two-track counting instrument on a pseudo-terminal."_s);
    parser.addHelpOption();
    const QCommandLineOption baud(u"baud"_s, u"Pace the replies at N bit/s (0: at once)."_s, u"N"_s, u"0"_s);
    const QCommandLineOption seed(u"seed"_s, u"Seed of the simulated counts."_s, u"N"_s, u"1"_s);
    const QCommandLineOption fault(
        u"fault"_s,
        u"Misbehave: silent, no-stop-reply, wrong-letter[:N], short-transfer[:N], split, endless, vanish, vanish-idle, late-reply[:N], deaf[:N], chatter, vanish-counting[:N], mute-after-start, late-all, vanish-attention:N. Repeatable."_s,
        u"NAME"_s);
    const QCommandLineOption link(
        u"link"_s,
        u"Also name the device by a symbolic link PATH, removed when the device vanishes or the simulator ends, as the node of an adapter pulled out."_s,
        u"PATH"_s);
    const QCommandLineOption record(u"record"_s,
                                    u"Append a line per attention byte and frame taken to FILE."_s,
                                    u"FILE"_s);
    const QCommandLineOption rates(u"rates"_s, u"Counts per second seen by track 1 and 2, e.g. 40,30."_s,
                                   u"R1,R2"_s, u"40,30"_s);
    parser.addOptions({baud, seed, fault, rates, record, link});
    // Ends the program itself on --help or an unknown option, so the code below sees known options
    // only.
    parser.process(application);

    const auto faults = kaven::sim::ParseFaults(parser.values(fault));
    bool baudOk = false;
    bool seedOk = false;
    const int baudRate = parser.value(baud).toInt(&baudOk);
    const uint seedValue = parser.value(seed).toUInt(&seedOk);
    const QStringList rateTexts = parser.value(rates).split(u',');
    // The flags catch text that is no number or out of range. The rates must split into exactly
    // two parts: "40,30" passes, "40" does not. Exit code 2 stands for a bad option, 1 for a file,
    // terminal or link that could not be had.
    if (!faults || !baudOk || baudRate < 0 || !seedOk || rateTexts.size() != 2) {
        std::fputs("kaven-sim: bad option, see --help\n", stderr);
        return 2;
    }
    kaven::sim::InstrumentModel model(seedValue, *faults, baudRate);
    model.SetRates(rateTexts[0].toDouble(), rateTexts[1].toDouble());
    // The server keeps a reference to the model, so the model is declared first and destroyed
    // last.
    kaven::sim::PtyServer server(model);
    QString error;
    // Comes before Start so that the recorder is in place when the first bytes arrive.
    if (parser.isSet(record) && !server.Record(parser.value(record))) {
        std::fputs("kaven-sim: cannot write the record file\n", stderr);
        return 1;
    }
    if (!server.Start(error)) {
        std::fprintf(stderr, "kaven-sim: no pseudo-terminal: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    if (parser.isSet(link)) {
        // Static, because g_link points into its data and End reads that from a signal handler; it
        // must not be changed once g_link is set.
        static QByteArray linkPath;
        linkPath = QFile::encodeName(parser.value(link));
        // symlink fails on a name that already exists, so a link left by an earlier run has to go
        // first.
        unlink(linkPath.constData());
        if (symlink(server.DevicePath().toLocal8Bit().constData(), linkPath.constData()) != 0) {
            std::fputs("kaven-sim: cannot make the link\n", stderr);
            return 1;
        }
        g_link = linkPath.constData();
    }
    QObject::connect(&server, &kaven::sim::PtyServer::Vanished, &application, [] { End(0); });
    std::signal(SIGTERM, End);
    std::signal(SIGINT, End);
    std::printf("%s\n", server.DevicePath().toLocal8Bit().constData());
    // Into a pipe, stdout is fully buffered: without the flush a program waiting for the path
    // would get nothing, as End does not flush either.
    std::fflush(stdout);
    return QCoreApplication::exec();
}

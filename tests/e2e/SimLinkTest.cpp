// kaven-cli against kaven-sim on a real pseudo-terminal, each run bounded.

#include "Await.h"
#include "CliRun.h"
#include "SimInstrument.h"
#include "base/FileIo.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

using Instrument = SimInstrument;

// Each test starts one simulated instrument, often with a fault switched on, and runs the
// command-line program against it once per Send call. The verdict comes from the exit code and the
// Czech messages on the two output streams, and in two tests also from the simulator's frame
// record or the program's own trace file. Every run in a test shares the temporary home directory,
// so the configuration written in SetUp applies to all of them. The instrument lives in the test
// body, so consecutive commands meet the same simulator and whatever earlier ones left in it or in
// the line.
class SimLink : public testing::Test {
protected:
    // The length 2 is given explicitly because the second byte is a NUL, at which a plain C string
    // would end. A truthy result from the write means failure, hence ASSERT_FALSE.
    void SetUp() override {
        // port 1, everything else as an empty file loads
        ASSERT_FALSE(WriteFileAtomically(QDir(home.path()).filePath(u"kaven.cfg"_s), QByteArray("\1\0", 2)));
    }

    CliRun Send(const Instrument& instrument, const QStringList& command, int boundMs = 60000) {
        return RunCli(QStringList{u"--home"_s, home.path(), u"send"_s} + command,
                      {u"KAVEN_COM1="_s + instrument.Device()}, boundMs);
    }

    QTemporaryDir home;
};

TEST_F(SimLink, HealthyInstrumentThroughAWholeMeasurement) {
    Instrument instrument({u"--seed"_s, u"5"_s});
    ASSERT_FALSE(instrument.Device().isEmpty());
    EXPECT_EQ(Send(instrument, {u"check"_s}).exitCode, 0);
    const CliRun hv = Send(instrument, {u"hv1"_s, u"800"_s});
    EXPECT_EQ(hv.exitCode, 0);
    EXPECT_TRUE(hv.out.contains(u"Napětí na TRASE č.1 nastaveno."_s));
    EXPECT_EQ(Send(instrument, {u"hv2"_s, u"800"_s}).exitCode, 0);
    EXPECT_EQ(Send(instrument, {u"time"_s, u"2"_s}).exitCode, 0);
    const CliRun start = Send(instrument, {u"start"_s, u"2"_s});
    EXPECT_EQ(start.exitCode, 0) << start.err.toStdString();
    EXPECT_TRUE(start.out.contains(u"Měření bylo ukončeno."_s));
    const CliRun transfer = Send(instrument, {u"transfer"_s});
    EXPECT_EQ(transfer.exitCode, 0);
    EXPECT_TRUE(transfer.out.contains(u"Data byla přenesena."_s));
    // about 40 and 30 counts a second for 2 s, nearly all inside the windows at 800 V
    const auto sum = [&](const char* name) {
        // A missing name yields -1, which fails the lower bounds below. The 10 skips the name
        // itself: "Track1Sum=" has ten characters, so the number starts at at + 10 and runs to the
        // line end.
        const qsizetype at = transfer.out.indexOf(QString::fromLatin1(name));
        return at < 0 ? -1 : transfer.out.mid(at + 10).section(u'\n', 0, 0).toInt();
    };
    // 40 counts a second over 2 s give about 80 and 30 give about 60, so the wide bounds leave
    // room for counting scatter.
    EXPECT_GT(sum("Track1Sum="), 40);
    EXPECT_LT(sum("Track1Sum="), 130);
    EXPECT_GT(sum("Track2Sum="), 25);
    EXPECT_EQ(Send(instrument, {u"stop"_s}).exitCode, 0);
}

TEST_F(SimLink, SilentInstrumentFailsTheLinkCheck) {
    Instrument instrument({u"--fault"_s, u"silent"_s});
    const CliRun check = Send(instrument, {u"check"_s});
    EXPECT_EQ(check.exitCode, 3);
    EXPECT_TRUE(check.err.contains(u"Chyba komunikace: Komunikace s MCA nenavázána."_s));
}

TEST_F(SimLink, ShortTransferIsRetried) {
    Instrument instrument({u"--fault"_s, u"short-transfer:1"_s});
    const CliRun transfer = Send(instrument, {u"transfer"_s});
    EXPECT_EQ(transfer.exitCode, 0);
    EXPECT_TRUE(transfer.out.contains(u"Nepřišla žádná odpověď"_s));
    // The number in brackets is the attempt: the first transfer got no usable answer and the
    // second succeeded, so the command still exits with 0.
    EXPECT_TRUE(transfer.out.contains(u"Přenos dat do PC (2)"_s));
    EXPECT_TRUE(transfer.out.contains(u"Data byla přenesena."_s));
}

TEST_F(SimLink, SplitAndSlowRepliesAreReassembled) {
    Instrument instrument({u"--fault"_s, u"split"_s, u"--baud"_s, u"9600"_s});
    const CliRun hv = Send(instrument, {u"hv2"_s, u"700"_s});
    EXPECT_TRUE(hv.out.contains(u"Napětí na TRASE č.2 nastaveno."_s));
    const CliRun transfer = Send(instrument, {u"transfer"_s});
    EXPECT_EQ(transfer.exitCode, 0) << transfer.err.toStdString();
    EXPECT_TRUE(transfer.out.contains(u"Přenos dat do PC (1)"_s));
    // No second attempt may appear: a reply arriving slowly in pieces must not be taken for a
    // missing one.
    EXPECT_FALSE(transfer.out.contains(u"(2)"_s));
    EXPECT_TRUE(transfer.out.contains(u"Data byla přenesena."_s));
}

TEST_F(SimLink, DeviceVanishingMidTransferEndsWithoutHanging) {
    Instrument instrument({u"--fault"_s, u"vanish"_s, u"--link"_s, QDir(home.path()).filePath(u"mca"_s)});
    // Half the default bound, since this run must end by itself with the link error code 3.
    const CliRun transfer = Send(instrument, {u"transfer"_s}, 30000);
    EXPECT_EQ(transfer.exitCode, 3);
    EXPECT_FALSE(transfer.out.contains(u"Data byla přenesena."_s));
}

TEST_F(SimLink, ALateReplyLeftInTheLineDoesNotSpoilTheNextHandshake) {
    const QString record = QDir(home.path()).filePath(u"frames.txt"_s);
    Instrument instrument({u"--fault"_s, u"late-reply:1"_s, u"--record"_s, record});
    // the first frame's reply comes 1.5 s late, after its timeout and after
    // the command has ended with a second frame
    const CliRun first = Send(instrument, {u"hv1"_s, u"800"_s});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains(u"Nepřišla žádná odpověď"_s));
    // the late reply is in the line before the next command opens the port
    ASSERT_TRUE(Await([&] { return ReadWholeFile(record).bytes.contains(" late\n"); }, 10000))
        << "the late reply was never sent";
    // Remembers the record's length so that the checks below see only the second command's
    // traffic. Splitting text that ends in a newline gives one empty extra piece, hence the - 1
    // there.
    const qsizetype before = ReadWholeFile(record).bytes.size();
    const CliRun second = Send(instrument, {u"hv2"_s, u"700"_s});
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    // one attention byte, one frame: the stale "L" was dropped on opening
    EXPECT_EQ(ReadWholeFile(record).bytes.mid(before).split('\n').size() - 1, 2);
    // 700 V travels as two bytes, high byte first: 0x02BC = 2 * 256 + 188.
    EXPECT_TRUE(ReadWholeFile(record).bytes.mid(before).contains(" P 02 bc\n"));
    EXPECT_FALSE(second.out.contains(u"Stop měření"_s));
}

TEST_F(SimLink, TheTraceHoldsEveryByteBothWays) {
    Instrument instrument({});
    const QString trace = QDir(home.path()).filePath(u"trace.log"_s);
    const CliRun hv = Send(instrument, {u"--trace"_s, trace, u"hv1"_s, u"650"_s});
    EXPECT_EQ(hv.exitCode, 0) << hv.err.toStdString();
    const QStringList lines = QString::fromUtf8(ReadWholeFile(trace).bytes).split(u'\n');
    QStringList traffic;
    for (const QString& line : lines) {
        // Collapsing the blanks puts the direction in the second field; the first is dropped
        // before comparing.
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() > 2 && (fields[1] == u"TX" || fields[1] == u"RX")) {
            traffic.append(fields.mid(1).join(u' '));
        }
    }
    // The attention byte 55 is echoed before the frame goes out. 650 V is 0x028A = 2 * 256 + 138,
    // and its unprintable bytes show as dots.
    EXPECT_EQ(traffic, (QStringList{u"TX 0000 55 |U|"_s, u"RX 0000 55 |U|"_s,
                                    u"TX 0000 4C 02 8A |L..|"_s, u"RX 0000 4C |L|"_s}))
        << lines.join(u'\n').toStdString();
    // A trace file that cannot be opened gives 2, distinct from the 3 of a failed link.
    EXPECT_EQ(Send(instrument, {u"--trace"_s, u"/nonexistent/dir/t.log"_s, u"hv1"_s, u"650"_s}).exitCode, 2);
}

}  // namespace
}  // namespace kaven

// kaven-fuzz-seeds DIR: writes a seed corpus for every harness into DIR/NAME/,
// each a whole file as the program writes it and the same file cut short at
// a few telling places, so the fuzzers start from real structure.
#include "app/Placement.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "chambers/ChamberFile.h"
#include "chambers/HistoryFile.h"
#include "link/CommandSet.h"
#include "link/FrameCodec.h"
#include "plateau/PlateauFile.h"
#include "runs/ResultsFile.h"
#include "service/ServicePassword.h"
#include "spectra/SpectrumFile.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;

namespace kaven {
namespace {

// Makes sample inputs in memory, mostly with the program's own encoders and a few by hand with odd
// or contradictory content, and saves them as numbered files in one folder per harness. WriteAll
// builds each sample from the helpers above it and passes it to Corpus::Add, which writes the
// whole and its cuts through Write. A failed write does not stop the run; it clears one flag that
// main reads at the end. Numbers run on across calls for the same harness, so the order of calls
// in WriteAll decides the file names.
class Corpus {
public:
    explicit Corpus(QDir root) : root_(std::move(root)) {}

    // The file whole, and cut at each of `cuts` bytes (those inside it).
    void Add(const QString& harness, const QByteArray& bytes,
             std::initializer_list<qsizetype> cuts = {}) {
        Write(harness, bytes);
        for (const qsizetype cut : cuts) {
            // A cut at the full length would only repeat the whole file, and one beyond it is
            // dropped without an error. For a file of 45 bytes, the cuts 30 and 60 give one extra
            // file; a cut of 0 gives an empty one.
            if (cut >= 0 && cut < bytes.size()) {
                Write(harness, bytes.left(cut));
            }
        }
    }

    bool ok() const { return ok_; }

private:
    void Write(const QString& harness, const QByteArray& bytes) {
        // mkpath also succeeds when the folder is already there, so it can be called for every
        // file.
        if (!root_.mkpath(harness)) {
            ok_ = false;
            return;
        }
        // The map starts a new harness at 0, so its first file gets number 1, and each run gives
        // the same names again.
        const int n = ++counts_[harness];
        const QString path = root_.filePath(harness + u"/seed-"_s + FormatNumber(n, u"000"));
        // A result that tests true means the write failed.
        if (WriteFileAtomically(path, bytes)) {
            ok_ = false;
        }
    }

    QDir root_;
    std::map<QString, int> counts_;
    bool ok_ = true;
};

// Both tracks share the same counting windows but differ in high voltage: 660 for track 1, 670 for
// track 2. Fields not set here keep the defaults of Settings.
Settings SomeSettings() {
    Settings s;
    s.PortNumber = 1;
    s.RowCount = 12;
    for (int t = 1; t <= 2; ++t) {
        s.WorkingPoint[t] = {41.5f, u"ET-2024/%1"_s.arg(t), u"01.02.2024"_s, 0.0123f, 150, 1.5f};
        s.Hv[t] = 650.0f + 10.0f * static_cast<float>(t);
        s.MeasureRoiLow[t] = 20;
        s.MeasureRoiHigh[t] = 230;
        s.PlateauRoiLow[t] = 10;
        s.PlateauRoiHigh[t] = 250;
        s.SpareFactor[t] = 1;
    }
    s.KAlpha = 1.645f;
    s.KBeta = 1.645f;
    s.ResultsAsNda = -1;
    s.RelativeUncertainty = 0.05f;
    return s;
}

// Both tracks get the same three rows, one for each of the codes POZ, VZO and UCI; cells not named
// stay as Create left them.
PerTrack<RunTable> SomeTables() {
    PerTrack<RunTable> tables{RunTable(1), RunTable(2)};
    for (int t = 1; t <= 2; ++t) {
        RunTable& table = tables[t];
        table.Create(3);
        const auto fill = [&](int row, std::initializer_list<std::pair<int, QString>> cells) {
            for (const auto& [column, text] : cells) {
                table.SetCell(row, column, text);
            }
        };
        fill(1, {{Code, u"POZ"_s},
                 {Chamber, u"K1        "_s},
                 {TimeRepeats, u"600/3"_s},
                 {BackgroundCounts, u"120/1800"_s},
                 {StartTime, u"05.03.2024 07:09"_s}});
        // The fullest row. It mixes a decimal comma (Volume) with decimal points and has letters
        // outside ASCII in its description.
        fill(2, {{Code, u"VZO"_s},
                 {SampleNo, u"17"_s},
                 {Chamber, u"K2        "_s},
                 {Description, u"Studna Žár"_s},
                 {TimeRepeats, u"3600/1"_s},
                 {Volume, u"0,5"_s},
                 {SamplingTime, u"04.03.2024 10:00"_s},
                 {CirculationStart, u"05.03.2024 08:00"_s},
                 {CirculationMinutes, u"60"_s},
                 {BackgroundCounts, u"40/1800"_s},
                 {Efficiency, u"0.0123"_s},
                 {SampleCounts, u"5321/3600"_s},
                 {StartTime, u"05.03.2024 09:00"_s},
                 {Activity, u"12.34"_s},
                 {DecisionThreshold, u"0.21"_s},
                 {DetectionLimit, u"0.45"_s},
                 {ParamA, u"1.0000E+00"_s},
                 {ParamB, u"0.9"_s},
                 {N1, u"1800"_s},
                 {N2, u"1750"_s},
                 {N3, u"1771"_s}});
        fill(3, {{Code, u"UCI"_s},
                 {Chamber, u"K3        "_s},
                 {TimeRepeats, u"1800/2"_s},
                 {Activity, u"41.5"_s},
                 {SampleCounts, u"9000/3600"_s}});
    }
    return tables;
}

// The same tables in the older layout: no sample number, so every field
// from the third on moves one place to the left.
QByteArray OldLayout(const QByteArray& current) {
    QList<QByteArray> lines = SplitLines(current);
    lines[0] = "OLD";
    // Starts at the third line, since the first is the layout's tag and the second the row count.
    for (qsizetype i = 2; i < lines.size(); ++i) {
        QList<QByteArray> fields = lines[i].split('\t');
        // Lines without a tab, such as the empty one after a final line end, have a single field
        // and nothing to remove.
        if (fields.size() > 1) {
            fields.removeAt(1);
        }
        lines[i] = fields.join('\t');
    }
    return JoinCrLf(lines);
}

// Works on its own copy and returns it. A write of 10 bytes at offset 128 into 100 bytes first
// grows the file to 138 with zeros, then overwrites the last 10; a write inside the file replaces
// bytes without moving those behind.
QByteArray Apply(QByteArray file, const QList<RecordWrite>& writes) {
    for (const RecordWrite& write : writes) {
        if (file.size() < write.offset + write.bytes.size()) {
            file.resize(write.offset + write.bytes.size(), '\0');
        }
        file.replace(write.offset, write.bytes.size(), write.bytes);
    }
    return file;
}

// dataSize is what the header claims and dataPresent what really follows, so the two can disagree.
QByteArray Wav(std::uint32_t byteRate, std::uint32_t dataSize, qsizetype dataPresent) {
    // Least significant byte first, as RIFF wants it: 22050 is 0x5622 and gives 22 56 00 00.
    const auto le32 = [](std::uint32_t v) {
        QByteArray b(4, '\0');
        for (qsizetype i = 0; i < 4; ++i) {
            b[i] = static_cast<char>(v >> (8 * i) & 0xFFu);
        }
        return b;
    };
    // PCM, one channel, 16 bits, so two bytes per sample: a byte rate of 22050 means 11025 samples
    // a second. The fields add up to the 16 bytes announced for the chunk.
    QByteArray fmt = QByteArray::fromHex("01000100") + le32(byteRate / 2) + le32(byteRate) +
                     QByteArray::fromHex("02001000");
    // The LIST chunk has an odd length of 3, so a padding byte follows it that its size does not
    // count; a reader has to step over both to find "fmt ".
    QByteArray body = "WAVE" + QByteArray("LIST") + le32(3) + "abc" + '\0' + "fmt " + le32(16) +
                      fmt + "data" + le32(dataSize) + QByteArray(dataPresent, '\x10');
    // The outer size counts the bytes really present. With 10 data bytes it is 58, even when the
    // data chunk claims 100000.
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

void WriteAll(Corpus& corpus) {
    const QByteArray settings = EncodeSettings(SomeSettings(), {});
    corpus.Add(u"settings"_s, settings, {0, 1, 6, 57, 120, 149});
    corpus.Add(u"settings"_s, EncodeSettings(SomeSettings(), QByteArray(180, '\x55')));

    corpus.Add(u"port_map"_s, "; porty\r\n1=/dev/ttyUSB0\r\n2 = /dev/serial/by-id/usb-kaven-if00\r\n",
               {3, 12, 20});
    static constexpr char kOddMap[] = "1=/dev/tty\x01S0\n3=\n16=/dev/pts/4\n4=a\0b\n";
    // The explicit length keeps the NUL inside the text, where a plain C string would end; the
    // minus 1 leaves out the literal's own terminator.
    corpus.Add(u"port_map"_s, QByteArray(kOddMap, sizeof kOddMap - 1));
    corpus.Add(u"placement"_s, FormatPlacement(2, 120, -45, 12000, 9000), {30, 60});
    corpus.Add(u"placement"_s, "[a]\n1e3\n[b]\n  -7,5\n[c]\nx\n");

    // The results file seeds the evaluation of its rows as well.
    const QByteArray results = EncodeResultsFile(SomeTables());
    for (const QString& harness : {u"results_file"_s, u"evaluation"_s}) {
        corpus.Add(harness, results, {0, 5, 9, results.size() / 2});
        corpus.Add(harness, OldLayout(results), {OldLayout(results).size() / 3});
        // Declares 40 rows, with blanks around the number, but holds only two short ones.
        corpus.Add(harness, "NEW\r\n 40 \r\n\t\r\nVZO\t1\t\r\n");
    }

    const ChamberList chambers = {
        {u"K1        "_s, 120, 0.0123f, u"05.03.2024 07:09"_s, 1800},
        {u"Žár 2     "_s, 7.5f, 0.011f, u"01.01.2000 00:00"_s, 600},
        {u"K3        "_s, 0, 0, u"                "_s, 0},
    };
    const QByteArray register_ = EncodeChamberList(chambers, {});
    // With 2 bytes of count and 40 per record, the sizes ChamberListFuzzer reckons with, 1 splits
    // the count, 2 leaves only the count, and 41 and 80 end one and two bytes short of the first
    // and second record's end.
    corpus.Add(u"chamber_list"_s, register_, {1, 2, 41, 80, register_.size() - 1});

    QByteArray efficiency;
    QByteArray background;
    for (std::int16_t j = 0; j < 3; ++j) {
        const QString date = u"0%1.03.2024 07:09"_s.arg(j + 1);
        // j is the number of entries already in the file, so each round must get the bytes of the
        // one before.
        efficiency = Apply(efficiency, *EfficiencyAppendWrites(j, date, 0.012f + 0.001f * j));
        background = Apply(background, *BackgroundAppendWrites(j, date, 100.0f + j, 1800));
    }
    corpus.Add(u"history"_s, efficiency, {2, 128, efficiency.size() - 1});
    corpus.Add(u"history"_s, background, {background.size() - 130});

    SpectrumSet set;
    set.SpectrumTime = 3600;
    // Channels count from 1, both tracks in one array. The values stay within 0 to 999: 37, 74 and
    // so on to 999 at 27, then 36 at 28.
    for (std::size_t i = 1; i <= 2 * kChannels; ++i) {
        set.RawSpectra[i] = static_cast<std::int32_t>(i * 37 % 1000);
    }
    const QByteArray spectrum = SpectrumFileBytes(set);
    corpus.Add(u"spectrum_file"_s, spectrum, {0, 7, spectrum.size() / 2, spectrum.size() - 3});
    corpus.Add(u"spectrum_file"_s, "-5,\t1.5e2  7\r\n65536 1e99 x");

    // A plateau scan of both tracks: counts rising to a plateau from 600 V.
    PlateauTable plateau;
    for (int row = 1; row <= 100; ++row) {
        const float hv = 300.0f + 9.0f * static_cast<float>(row - 1);
        plateau.Set(row, PlateauTable::kHvColumn, hv);
        for (const int track : {1, 2}) {
            // Clamped to 0..1: nothing up to 500 V, 0.07 at 507 V (row 24), 1 from 600 V on. At
            // 606 V (row 35) track 1 gets 4000 + 1212 = 5212 counts and track 2 twice that.
            const float rise = std::min(1.0f, std::max(0.0f, (hv - 500.0f) / 100.0f));
            plateau.Set(row, PlateauTable::CountsColumn(track),
                        rise * (4000.0f + 2.0f * hv) * static_cast<float>(track));
        }
    }
    const QByteArray plt = EncodePlateauFile(plateau, 650.0f, 10, 700.0f,
                                             QDateTime(QDate(2024, 3, 5), QTime(7, 9, 30)), {});
    corpus.Add(u"plateau_file"_s, plt, {3, 4, 500, 1204, 2086});

    // The transfer harness: port, counting-window mode, step, four windows, reply.
    // Each window two 16-bit bounds, high byte first: 20..230 and 10..250.
    QByteArray state = QByteArray::fromHex("010101") + QByteArray::fromHex("001400e6000a00fa");
    // Repeats the two windows to make four, which brings the state to 3 + 16 = 19 bytes.
    state += state.mid(3, 8);
    QByteArray block(kTransferReplyLength, '\0');
    block[0] = 'R';
    for (qsizetype i = 1; i < block.size(); ++i) {
        // Only the low byte is kept, so the pattern wraps: 20 * 13 = 260 gives 4. The loop starts
        // at 1 to leave the leading R alone.
        block[i] = static_cast<char>(i * 13);
    }
    // The first cut leaves no reply at all, the second a reply of 1026 bytes, one short of the
    // 1027 that ReplyFuzzer requires of a transfer.
    corpus.Add(u"transfer"_s, state + block, {19, 19 + 1026});
    corpus.Add(u"transfer"_s, QByteArray::fromHex("000203") + state.mid(3) + "R");

    // The first byte is the command code, the rest the reply. ReplyFuzzer takes a first byte below
    // 200 modulo 9, so codes under 9 arrive unchanged.
    corpus.Add(u"reply"_s, QByteArray(1, kSetHv1) + "UL");
    corpus.Add(u"reply"_s, QByteArray(1, kSetHv2) + "P");
    corpus.Add(u"reply"_s, QByteArray(1, kSetTime) + "UT");
    corpus.Add(u"reply"_s, QByteArray(1, kStart) + "US\x01\x02");
    corpus.Add(u"reply"_s, QByteArray(1, kTransfer) + block, {1000});

    corpus.Add(u"service_password"_s,
               FormatServicePasswordSetting(MakeServicePasswordSetting(u"tralk"_s)), {10, 40});

    // The cuts fall right after "WAVE", halfway through the format fields, and four bytes into the
    // samples.
    corpus.Add(u"wav"_s, Wav(22050, 4410, 4410), {12, 40, 60});
    corpus.Add(u"wav"_s, Wav(8000, 100000, 10));
}

}  // namespace
}  // namespace kaven

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kaven-fuzz-seeds DIR\n");
        return 2;
    }
    kaven::Corpus corpus{QDir(QString::fromLocal8Bit(argv[1]))};
    kaven::WriteAll(corpus);
    // Asked only after everything was tried, so exit code 3 can still leave a partly filled corpus
    // behind.
    if (!corpus.ok()) {
        std::fprintf(stderr, "kaven-fuzz-seeds: could not write the corpus\n");
        return 3;
    }
    return 0;
}

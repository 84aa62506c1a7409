/*
 * Plays the instrument's end of a serial line on a clock the caller supplies with each call.
 * Incoming bytes are gathered into attention bytes and three-byte frames; a complete frame is
 * carried out at once, and its answer is queued byte by byte, each byte stamped with the moment it
 * has crossed the line. Taking output merges three queues by those stamps: ordinary replies,
 * measured data and deliberately late replies. The faults act at each of these stages, and a
 * vanished device neither hears nor sends.
 */
#include "InstrumentModel.h"

#include "SpectrumShape.h"

#include <algorithm>
#include <cmath>

namespace kaven::sim {

namespace {

constexpr int kPiece = 16;
constexpr int kPiecePauseMs = 16;
// A whole block has 1027 bytes, so this length and the 300 below both cut it short.
constexpr int kShortTransfer = 1000;
constexpr int kVanishAfter = 300;
constexpr int kVanishIdleMs = 500;
constexpr int kLateReplyMs = 1500;
// A chattering device sends this many bytes every few milliseconds.
constexpr int kChatterBytes = 4096;
constexpr int kChatterEveryMs = 4;

// Gives the recorder the letter and then each byte as two hex digits: T with bytes 0 and 60
// becomes "T 00 3c". The frame must not be empty.
QByteArray FrameText(const QByteArray& frame) {
    QByteArray text(1, frame[0]);
    for (qsizetype i = 1; i < frame.size(); ++i) {
        text += ' ' + QByteArray::number(static_cast<unsigned char>(frame[i]), 16).rightJustified(2, '0');
    }
    return text;
}

bool IsCommand(char c) {
    return c == 'L' || c == 'P' || c == 'T' || c == 'S' || c == 'R' || c == 'H';
}

}  // namespace

// Reply delays draw from a generator of their own, so the late-all fault leaves the counts drawn
// from a given seed unchanged.
InstrumentModel::InstrumentModel(std::uint32_t seed, Faults faults, int baud)
    : faults_(faults), baud_(baud), random_(seed), lateRandom_(seed + 1), deafLeft_(faults.deaf) {}

qint64 InstrumentModel::ReplyAt(qint64 nowMs) {
    if (!faults_.lateAll) {
        return nowMs;
    }
    std::uniform_int_distribution<int> lateMs(300, 500);
    return nowMs + lateMs(lateRandom_);
}

void InstrumentModel::SetRates(double track1, double track2) { rates_ = {track1, track2}; }

// Track and channel count from 1: tracks 1 to 2, channels 1 to 256.
std::uint16_t InstrumentModel::Count(int track, int channel) const {
    return counts_[static_cast<std::size_t>(track - 1)][static_cast<std::size_t>(channel - 1)];
}

bool InstrumentModel::Vanished(qint64 nowMs) const { return vanishAtMs_ && nowMs >= *vanishAtMs_; }

// Tells whether a fault strikes now and spends one occasion if so: 2 gives true, true, then false,
// while -1 is never used up.
bool InstrumentModel::Use(int& fault) {
    if (fault == 0) {
        return false;
    }
    if (fault > 0) {
        --fault;
    }
    return true;
}

void InstrumentModel::Receive(const QByteArray& bytes, qint64 nowMs) {
    if (Vanished(nowMs) || mute_) {
        return;
    }
    // At a set baud rate a byte is in only once its ten bits have crossed the line.
    const double byteMs = baud_ > 0 ? 10000.0 / baud_ : 0.0;
    for (const char c : bytes) {
        // A byte starts crossing only when the one before it is in, even if that one came in an
        // earlier call. With no baud rate set it takes no time.
        inputLineMs_ = std::max(inputLineMs_, static_cast<double>(nowMs)) + byteMs;
        nowMs = static_cast<qint64>(std::ceil(inputLineMs_));
        // Inside a frame the two bytes after the letter are plain data, so a value of 0x55 is not
        // mistaken for the attention byte U.
        if (!frame_.isEmpty()) {
            frame_.append(c);
            if (frame_.size() == 3) {
                const QByteArray frame = frame_;
                frame_.clear();
                if (recorder_) {
                    recorder_(nowMs, FrameText(frame));
                }
                // Each finished frame rearms the deafness: with deaf:2 the next frame again needs
                // three attention bytes before one is answered.
                deafLeft_ = faults_.deaf;
                Execute(frame[0], static_cast<std::uint8_t>(frame[1]),
                        static_cast<std::uint8_t>(frame[2]), nowMs);
            }
        } else if (c == 'U') {
            if (recorder_) {
                recorder_(nowMs, "U");
            }
            // Counts attention bytes that go unanswered too. The count is raised before the
            // comparison, so the default 0 never matches.
            if (++attentions_ == faults_.vanishAttention) {
                vanishAtMs_ = nowMs;
                return;
            }
            if (!faults_.silent && !Use(deafLeft_)) {
                Send("U", ReplyAt(nowMs));
            }
        } else if (IsCommand(c)) {
            frame_.append(c);
        }
    }
}

void InstrumentModel::Execute(char letter, std::uint8_t high, std::uint8_t low, qint64 nowMs) {
    if (faults_.silent) {
        return;
    }
    // High byte first: 3 and 132 make 900.
    const int word = high * 256 + low;
    if (letter == 'H') {
        ++stops_;
        measureEndMs_.reset();
        // Only measured data still waiting is thrown away; replies already queued go out ahead of
        // the stop's echo.
        data_.clear();
        if (!faults_.noStopReply) {
            Send("H", ReplyAt(nowMs));
        }
        // The moment the last queued reply byte is out, so that vanishing or chatter begins after
        // the answer and does not swallow it.
        const qint64 answered = replies_.empty() ? nowMs : replies_.back().atMs;
        if (faults_.vanishIdle && !vanishAtMs_) {
            vanishAtMs_ = answered + kVanishIdleMs;
        }
        if (faults_.chatter && !chatterFromMs_) {
            chatterFromMs_ = answered + 1;
            chatterSentMs_ = *chatterFromMs_;
        }
        return;
    }
    // A garbled answer: the command is carried out, its echo comes back wrong.
    const QByteArray echo(1, letter != 'R' && Use(faults_.wrongLetter) ? 'X' : letter);
    switch (letter) {
        case 'L':
        case 'P':
            hv_[letter == 'L' ? 0 : 1] = word;
            // The separate queue matters: in the common one, Send would line up every later reply
            // behind this one.
            if (Use(faults_.lateReply)) {
                Send(echo, nowMs + kLateReplyMs, late_);
            } else {
                Send(echo, ReplyAt(nowMs));
            }
            break;
        case 'T':
            countingTime_ = word;
            if (Use(faults_.lateReply)) {
                Send(echo, nowMs + kLateReplyMs, late_);
            } else {
                Send(echo, ReplyAt(nowMs));
            }
            break;
        case 'S':
            ++starts_;
            Send(echo, ReplyAt(nowMs));
            data_.clear();  // a new start ends the measurement before it
            // The echo queued above still goes out; after it, Receive ignores all input.
            if (faults_.muteAfterStart) {
                mute_ = true;
                break;
            }
            if (faults_.vanishCounting == starts_ && !vanishAtMs_) {
                // Half the counting time in milliseconds: 60 s gives 30000. A time of zero is
                // taken as 1 s.
                vanishAtMs_ = nowMs + 500LL * std::max(countingTime_, 1);
            }
            if (!faults_.endless) {
                // The counts are drawn at the start, and only their delivery waits for the end.
                // They sit in the data queue so that a stop or a new start can cancel them without
                // losing replies.
                Measure();
                // The data goes out by itself once the counting time is over.
                measureEndMs_ = nowMs + 1000LL * countingTime_;
                Send(DataBlock('S'), ReplyAt(*measureEndMs_), data_);
            }
            break;
        case 'R': {
            ++transfers_;
            QByteArray block = DataBlock('R');
            if (Use(faults_.shortTransfer)) {
                block.truncate(kShortTransfer);
            }
            if (faults_.vanishInTransfer) {
                block.truncate(kVanishAfter);
            }
            Send(block, ReplyAt(nowMs));
            if (faults_.vanishInTransfer) {
                // One millisecond after the last byte of the cut block, so that part can still be
                // fetched.
                vanishAtMs_ = replies_.empty() ? nowMs : replies_.back().atMs + 1;
            }
            break;
        }
        default:
            break;
    }
}

// Draws each channel around its expected count. A mean of zero skips the draw, because the Poisson
// distribution needs a positive mean, and the result is capped at what two bytes can carry.
void InstrumentModel::Measure() {
    for (int t = 0; t < 2; ++t) {
        const auto expected = ExpectedSpectrum(hv_[static_cast<std::size_t>(t)], countingTime_,
                                               rates_[static_cast<std::size_t>(t)], 0.05);
        for (int c = 0; c < 256; ++c) {
            const double mean = expected[static_cast<std::size_t>(c)];
            std::uint32_t n = 0;
            if (mean > 0) {
                std::poisson_distribution<std::uint32_t> poisson(mean);
                n = poisson(random_);
            }
            counts_[static_cast<std::size_t>(t)][static_cast<std::size_t>(c)] =
                static_cast<std::uint16_t>(std::min<std::uint32_t>(n, 65535));
        }
    }
}

// The echo letter, 256 counts for each track with the high byte first, and two zero bytes: 1 +
// 1024 + 2 = 1027. A count of 300 goes out as 1, 44.
QByteArray InstrumentModel::DataBlock(char echo) const {
    QByteArray block(1, echo);
    for (int t = 0; t < 2; ++t) {
        for (int c = 0; c < 256; ++c) {
            const std::uint16_t n = counts_[static_cast<std::size_t>(t)][static_cast<std::size_t>(c)];
            block.append(static_cast<char>(n >> 8));
            block.append(static_cast<char>(n & 0xFF));
        }
    }
    block.append(2, '\0');
    return block;
}

void InstrumentModel::Send(const QByteArray& bytes, qint64 nowMs) { Send(bytes, nowMs, replies_); }

// Queues bytes behind whatever the queue already holds, which keeps its stamps in order. The line
// time stays fractional and only the stamps are rounded up: at 9600 baud three bytes sent at 0 are
// due at 2, 3 and 4 ms.
void InstrumentModel::Send(const QByteArray& bytes, qint64 nowMs, std::deque<Pending>& queue) {
    qint64 at = nowMs;
    if (!queue.empty()) {
        at = std::max(at, queue.back().atMs);
    }
    // Ten bits a byte on the line: start, eight data, stop.
    const double byteMs = baud_ > 0 ? 10000.0 / baud_ : 0.0;
    double lineMs = static_cast<double>(at);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (faults_.split && i > 0 && i % kPiece == 0) {
            lineMs += kPiecePauseMs;
        }
        lineMs += byteMs;
        queue.push_back({static_cast<qint64>(std::ceil(lineMs)), bytes[i]});
    }
}

// Looking at the fronts is enough because each queue is in time order. On equal stamps replies go
// first, then data, then late replies.
const InstrumentModel::Pending* InstrumentModel::NextPending() const {
    const Pending* next = nullptr;
    for (const std::deque<Pending>* queue : {&replies_, &data_, &late_}) {
        if (!queue->empty() && (next == nullptr || queue->front().atMs < next->atMs)) {
            next = &queue->front();
        }
    }
    return next;
}

// Matches by address, so the pointer must come from NextPending with no queue changed in between.
std::deque<InstrumentModel::Pending>* InstrumentModel::QueueOf(const Pending* pending) {
    for (std::deque<Pending>* queue : {&replies_, &data_, &late_}) {
        if (!queue->empty() && pending == &queue->front()) {
            return queue;
        }
    }
    return nullptr;
}

QByteArray InstrumentModel::TakeOutput(qint64 nowMs) {
    QByteArray out;
    if (Vanished(nowMs)) {
        // Bytes not fetched before the device vanished are lost.
        replies_.clear();
        data_.clear();
        late_.clear();
        return out;
    }
    for (const Pending* next = NextPending(); next != nullptr && next->atMs <= nowMs;
         next = NextPending()) {
        std::deque<Pending>* queue = QueueOf(next);
        if (queue == nullptr) {
            break;
        }
        out.append(next->byte);
        if (queue == &late_ && recorder_) {
            recorder_(nowMs, "late");
        }
        // Removing the byte invalidates the pointer to it, so the loop looks up the next one
        // afresh.
        queue->pop_front();
    }
    if (chatterFromMs_ && nowMs >= chatterSentMs_ + kChatterEveryMs) {
        // A gap of 10 ms gives two bursts, 8192 bytes. The cap of 16 keeps one call to 65536 bytes
        // after a long pause.
        const qint64 bursts = std::min<qint64>((nowMs - chatterSentMs_) / kChatterEveryMs, 16);
        out.append(QByteArray(static_cast<qsizetype>(bursts * kChatterBytes), 'Z'));
        chatterSentMs_ = nowMs;
    }
    return out;
}

int InstrumentModel::OutputWaiting(qint64 nowMs) const {
    if (Vanished(nowMs)) {
        return 0;
    }
    const auto due = [nowMs](const std::deque<Pending>& queue) {
        return static_cast<int>(std::count_if(queue.begin(), queue.end(),
                                              [nowMs](const Pending& p) { return p.atMs <= nowMs; }));
    };
    return due(replies_) + due(data_) + due(late_);
}

// Empty when nothing is scheduled; otherwise the earlier of the next queued byte and the next
// burst of chatter.
std::optional<qint64> InstrumentModel::NextOutputAt() const {
    std::optional<qint64> at;
    if (const Pending* next = NextPending()) {
        at = next->atMs;
    }
    if (chatterFromMs_) {
        const qint64 chatter = chatterSentMs_ + kChatterEveryMs;
        at = at ? std::min(*at, chatter) : chatter;
    }
    return at;
}

}  // namespace kaven::sim

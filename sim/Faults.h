#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace kaven::sim {

// How the simulated instrument misbehaves. A count limits a fault to the
// first n occasions; -1 means always.
struct Faults {
    bool silent = false;            // answers nothing at all
    bool noStopReply = false;       // answers the attention byte, never the stop frame
    int wrongLetter = 0;            // answers command frames with "X"
    int shortTransfer = 0;          // sends 1000 bytes for a transfer
    bool split = false;             // replies in pieces of 16 bytes, 16 ms apart
    bool endless = false;           // a started measurement never ends
    bool vanishInTransfer = false;  // the device disappears after part of a transfer
    bool vanishIdle = false;        // the device disappears 0.5 s after answering a stop frame
    int lateReply = 0;              // answers settings frames (L, P, T) 1.5 s late
    int deaf = 0;                   // ignores that many attention bytes before each frame
    bool chatter = false;           // once it has answered a stop frame, sends "Z" without end
    int vanishCounting = 0;         // the device disappears half way through the n-th measurement
    bool muteAfterStart = false;    // answers the first start, then nothing more, ever
    bool lateAll = false;           // every reply comes 0.3-0.5 s late
    int vanishAttention = 0;        // the device disappears as it takes the n-th attention byte
};

// Parses "--fault" values: silent, no-stop-reply, wrong-letter[:N],
// short-transfer[:N], split, endless, vanish, vanish-idle, late-reply[:N],
// deaf[:N], chatter, vanish-counting[:N] (N-th measurement, default the
// first), mute-after-start, late-all, vanish-attention:N. Empty on an
// unknown name.
std::optional<Faults> ParseFaults(const QStringList& names);

}  // namespace kaven::sim

/*
 * Looks up what each command code means on the line and on screen: its frame letter, the reply
 * length and times to wait for, the answers that count as success, and its label. The functions
 * share no state and depend only on their arguments. An unlisted code gets a NUL letter and has no
 * accepted answer.
 */
#include "link/CommandSet.h"

#include "base/NumberFormat.h"
#include "link/FrameCodec.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

char CommandLetter(int code) {
    switch (code) {
        case kSetHv1:
            return 'L';
        case kSetHv2:
            return 'P';
        case kSetTime:
            return 'T';
        case kStart:
            return 'S';
        case kTransfer:
            return 'R';
        default:
            return '\0';
    }
}

int AwaitedReplyLength(int code) { return code == kTransfer ? kTransferReplyLength : 1; }

namespace {

// The frame and the transfer reply on the line, and the time they take at the
// speed whose timeouts these are.
constexpr int kFrameAndTransfer = 3 + kTransferReplyLength;

// Only slower lines add time; a faster one gives a negative difference and 0. At 4800 bit/s 8n1
// the 1030 bytes take 2145.8 ms instead of 1072.9, so 1073 ms are added and the transfer timeout
// becomes 5073 ms.
int SlowLineExtraMs(const PortParameters& line, int bytes) {
    const double extra = WireMs(line, bytes) - WireMs(PortParameters{}, bytes);
    return extra > 0 ? static_cast<int>(std::ceil(extra)) : 0;
}

}  // namespace

int ReplyTimeoutMs(int code, const PortParameters& line) {
    if (code != kTransfer) {
        return 1000;
    }
    return 4000 + SlowLineExtraMs(line, kFrameAndTransfer);
}

int MeasurementGraceMs(const PortParameters& line) {
    return 30000 + SlowLineExtraMs(line, kTransferReplyLength);
}

int QuietMs(const PortParameters& line) {
    // At 300 bit/s 8n1 four characters take 133.3 ms, rounded up to 134.
    return std::max(40, static_cast<int>(std::ceil(WireMs(line, 4))));
}

bool ReplyAccepted(int code, const QByteArray& reply) {
    switch (code) {
        case kSetHv1:
            return reply == "UL" || reply == "U" || reply == "L";
        case kSetHv2:
            return reply == "UP" || reply == "U" || reply == "P";
        case kSetTime:
            return reply == "UT" || reply == "T";
        case kStart: {
            // A lone "S" must be the whole reply, since "SX" keeps both characters here; after
            // "US" further bytes are tolerated.
            const QByteArray head = reply.left(2);
            return head == "S" || head == "US";
        }
        case kTransfer:
            return reply.size() >= kTransferReplyLength;
        default:
            return false;
    }
}

QString CommandLabel(int code) {
    if (code == kTransfer) {
        return u"PC-MCA (přenos)"_s;
    }
    if (code == kStart) {
        return u"PC-MCA (start)"_s;
    }
    return u"PC-MCA (komunikace - příkaz č.:"_s + FormatNumber(code, u"#0") + u')';
}

}  // namespace kaven

/*
 * Turns a list of entries, each a name or name:N, into one set of fault switches and counters. One
 * bad entry refuses the whole list, so a mistyped fault never runs as a milder one.
 */
#include "Faults.h"

using namespace Qt::StringLiterals;

namespace kaven::sim {

std::optional<Faults> ParseFaults(const QStringList& names) {
    Faults f;
    for (const QString& entry : names) {
        const QString name = entry.section(u':', 0, 0);
        const QString countText = entry.section(u':', 1);
        bool ok = true;
        // No count becomes -1, meaning without limit: deaf gives -1 and deaf:3 gives 3, while
        // deaf:0, deaf:-2 and deaf:x are refused.
        const int count = countText.isEmpty() ? -1 : countText.toInt(&ok);
        if (!ok || count == 0 || count < -1) {
            return std::nullopt;
        }
        if (name == u"silent") {
            f.silent = true;
        } else if (name == u"no-stop-reply") {
            f.noStopReply = true;
        } else if (name == u"wrong-letter") {
            f.wrongLetter = count;
        } else if (name == u"short-transfer") {
            f.shortTransfer = count;
        } else if (name == u"split") {
            f.split = true;
        } else if (name == u"endless") {
            f.endless = true;
        } else if (name == u"vanish") {
            f.vanishInTransfer = true;
        } else if (name == u"vanish-idle") {
            f.vanishIdle = true;
        } else if (name == u"late-reply") {
            f.lateReply = count;
        } else if (name == u"deaf") {
            f.deaf = count;
        } else if (name == u"chatter") {
            f.chatter = true;
        } else if (name == u"vanish-counting") {
            // This number picks one measurement, counted from 1, so -1 would never match.
            f.vanishCounting = count == -1 ? 1 : count;
        } else if (name == u"mute-after-start") {
            f.muteAfterStart = true;
        } else if (name == u"late-all") {
            f.lateAll = true;
        } else if (name == u"vanish-attention" && count > 0) {
            // A bare name falls through to the refusal, since there is no default attention byte.
            f.vanishAttention = count;
        } else {
            return std::nullopt;
        }
    }
    return f;
}

}  // namespace kaven::sim

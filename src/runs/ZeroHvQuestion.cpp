/*
 * Looks at each track that would be measured, encodes its high voltage as the frame carries it,
 * and asks the operator only when both encoded bytes are zero.
 */
#include "runs/ZeroHvQuestion.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "link/FrameCodec.h"
#include "runs/RunRowKinds.h"

using namespace Qt::StringLiterals;

namespace kaven {

bool ConfirmMeasuringAtZeroHv(Program& p, const PerTrack<int>& rows) {
    for (int track = 1; track <= 2; ++track) {
        const int row = rows[track];
        if (row <= 0 || row > p.Tables[track].RowCount() ||
            !Measured(p.Tables[track].Cell(row, Code))) {
            continue;
        }
        // What the frame carries: a few tenths of a volt are sent as 0 V too.
        const auto [high, low] = EncodeWord(static_cast<double>(p.settings.Hv[track]));
        if (high != 0 || low != 0) {
            continue;
        }
        if (!p.Op.AskYesNo(MessageIcon::Question, u"Pozor"_s,
                           u"VN trasy %1 je 0 V. Chcete přesto měřit ?"_s.arg(track), false)) {
            // The first No decides: after it for track 1, track 2 is not asked about.
            return false;
        }
    }
    return true;
}

}  // namespace kaven

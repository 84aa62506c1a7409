/*
 * Warns once when a statistical constant is 0; the evaluation itself goes on.
 */
#include "evaluation/ZeroQuantileNotice.h"

#include "app/Operator.h"
#include "app/Program.h"

using namespace Qt::StringLiterals;

namespace kaven {

QString ZeroQuantileText() {
    return u"Kvantil k(1-alfa) nebo k(1-beta) je 0: s ním nelze určit mez rozhodnutí (NVA) "
           u"ani mez detekce (NDA).\rKonstanty nastavte v menu Měření aktivity, Statistika."_s;
}

void ZeroQuantileNotice::BeforeSampleRow() {
    // One zero quantile is enough to warn. Until then told_ stays false, so a constant that
    // becomes 0 later is still reported.
    if (told_ || (program_.settings.KAlpha != 0 && program_.settings.KBeta != 0)) {
        return;
    }
    told_ = true;
    program_.Op.ShowMessage(MessageIcon::Information, u"Upozornění"_s, ZeroQuantileText());
}

}  // namespace kaven

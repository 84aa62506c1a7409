/*
 * Builds the journal lines for the start and end of a run from the run positions, the voltages and
 * the instrument state.
 */
#include "runs/RunJournal.h"

#include "app/Program.h"
#include "base/NumberFormat.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

QString Track(const Program& p, int track) {
    // Position 0 means the track is not measured; its voltage is still listed.
    const QString row = p.RunPosition[track] > 0 ? u"řádek "_s + QString::number(p.RunPosition[track])
                                                 : u"neměří"_s;
    return u"trasa %1: %2, VN %3 V"_s.arg(QString::number(track), row,
                                         FormatNumber(static_cast<double>(p.settings.Hv[track]), u"###0"));
}

}  // namespace

QString RunStartEvent(const Program& p) {
    // All three parts are filled in by one call, so a "%2" inside the file name is not taken for a
    // placeholder.
    return u"START: soubor %1; %2; %3"_s.arg(QDir::toNativeSeparators(p.ResultsFilePath),
                                              Track(p, 1), Track(p, 2));
}

QString RunEndEvent(const Program& p) {
    // Reads the state at the moment of the call, so it must run before anything resets it. States
    // other than these two count as completed.
    switch (p.InstrumentState) {
        case kStopped:
            return u"START ukončen: přerušen (STOP nebo porucha spojení)"_s;
        case kTimedOut:
            return u"START ukončen: chyba, přístroj neukončil měření"_s;
        default:
            return u"START ukončen: dokončen"_s;
    }
}

}  // namespace kaven

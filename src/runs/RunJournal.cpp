/*
 * Turns a START into journal text: one Czech line for what it measures, one for how it ended. The
 * functions only build strings from the program state or the outcome they are given; adding them
 * to the journal is left to the caller.
 */
#include "runs/RunJournal.h"

#include "app/Program.h"
#include "base/NumberFormat.h"
#include "runs/RunDriver.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

QString Track(const Program& p, int track) {
    const QString row = p.RunPosition[track] > 0 ? u"řádek "_s + QString::number(p.RunPosition[track])
                                                 : u"neměří"_s;
    return u"trasa %1: %2, VN %3 V"_s.arg(QString::number(track), row,
                                         FormatNumber(static_cast<double>(p.settings.Hv[track]), u"###0"));
}

}  // namespace

QString RunStartEvent(const Program& p) {
    // All three texts go in through one arg call, which Qt substitutes in a single pass, so a
    // results path containing "%2" is not mistaken for a placeholder.
    return u"START: soubor %1; %2; %3"_s.arg(QDir::toNativeSeparators(p.ResultsFilePath),
                                              Track(p, 1), Track(p, 2));
}

QString RunEndEvent(const StartOutcome& outcome) {
    switch (outcome.end) {
        case StartOutcome::End::Completed:
            return u"START ukončen: dokončen"_s;
        case StartOutcome::End::Stopped:
            return u"START ukončen: zastaven (STOP)"_s;
        case StartOutcome::End::Failed:
            return u"START ukončen: chyba, "_s + OutcomeReason(outcome.failure);
        case StartOutcome::End::EntryError:
            return u"START ukončen: chyba, řádek trasy %1 neprošel kontrolou zadání"_s.arg(
                FormatNumber(outcome.entryTrack, u"0"));
        case StartOutcome::End::NotRun:
            // Leaves the switch for the text below it, so a refused START still gets a closing
            // line.
            break;
    }
    return u"START ukončen: nic nebylo změřeno"_s;
}

}  // namespace kaven

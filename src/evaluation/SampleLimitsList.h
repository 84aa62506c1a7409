#pragma once

#include "base/PerTrack.h"
#include "evaluation/CharacteristicLimits.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kaven {

class RunTable;
struct Settings;

// One water-sample row of the limits overview, with what the operator reads
// about it.
struct SampleLimits {
    int track = 0;
    int row = 0;
    QString sampleNo;  // column 2
    LimitsResult result;
    // The detection limit lies above the lab's guideline, or does not exist.
    bool aboveGuideline = false;
};

// Every water-sample row of both tables, track 1 first.
QList<SampleLimits> SampleLimitsOfTables(const PerTrack<RunTable>& tables, const Settings& settings,
                                         double gamma, double guideline);

// "efekt rozpoznán" (y > y*) or "efekt nerozpoznán".
QString DecisionText(const CharacteristicLimits& limits);
// The note on the guideline: "nevyhovuje požadavku na mez detekce" above it,
// "vyhovuje" at or below it.
QString GuidelineText(bool aboveGuideline);

// The overview as a table, for the window and its print: the column headers,
// and for each row its texts (numbers in "0.0000E+00" with the locale's
// separator; "neexistuje" for a detection limit that does not exist; a row
// without limits shows why in place of the decision).
QStringList SampleLimitsHeaders();
QStringList SampleLimitsTexts(const SampleLimits& entry);

// The line of parameters the limits were computed with.
QString LimitsParametersText(const Settings& settings, double gamma, double guideline);

}  // namespace kaven

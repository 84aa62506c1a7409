/*
 * Collects the water-sample rows of both run tables together with their characteristic limits, and
 * turns the results into the Czech texts shown to the operator. SampleLimitsOfTables does the
 * computing and judges the guideline; the text functions only format what it stored. Headers and
 * row texts are matched by position, thirteen of each, so a column added to one must be added to
 * the other and to code that picks columns by index.
 */
#include "evaluation/SampleLimitsList.h"

#include "app/RunTable.h"
#include "app/Settings.h"
#include "base/NumberFormat.h"

using namespace Qt::StringLiterals;

namespace kaven {

QList<SampleLimits> SampleLimitsOfTables(const PerTrack<RunTable>& tables, const Settings& settings,
                                         double gamma, double guideline) {
    QList<SampleLimits> list;
    for (int track = 1; track <= 2; ++track) {
        const RunTable& table = tables[track];
        // Rows count from 1, as tracks do, so the last row is included.
        for (int row = 1; row <= table.RowCount(); ++row) {
            if (table.Cell(row, Code) != RowKind::Sample) {
                continue;
            }
            SampleLimits entry;
            entry.track = track;
            entry.row = row;
            entry.sampleNo = table.Cell(row, SampleNo);
            entry.result = CharacteristicLimitsOfRow(table, row, settings, gamma);
            // With a guideline of 10, a detection limit of 10 passes and 10.1 does not. A row
            // without limits keeps false, so it is not marked as failing the requirement.
            entry.aboveGuideline =
                entry.result.limits && (!entry.result.limits->detectionLimit ||
                                    *entry.result.limits->detectionLimit > guideline);
            list.append(entry);
        }
    }
    return list;
}

QString DecisionText(const CharacteristicLimits& limits) {
    return limits.effect ? u"efekt rozpoznán"_s : u"efekt nerozpoznán"_s;
}

QString GuidelineText(bool aboveGuideline) {
    return aboveGuideline ? u"nevyhovuje požadavku na mez detekce"_s : u"vyhovuje"_s;
}

QStringList SampleLimitsHeaders() {
    return {u"Trasa"_s,
            u"Řádek"_s,
            u"Vzorek"_s,
            u"Výsledek\ny [Bq/l]"_s,
            u"Nejistota\nu(y) [Bq/l]"_s,
            u"Rozhodovací\nmez\ny* [Bq/l]"_s,
            u"Mez\ndetekce\ny# [Bq/l]"_s,
            u"Nejlepší\nodhad\nŷ [Bq/l]"_s,
            u"Nejistota\nu(ŷ) [Bq/l]"_s,
            u"Dolní mez\ny◁ [Bq/l]"_s,
            u"Horní mez\ny▷ [Bq/l]"_s,
            u"Rozhodnutí"_s,
            u"Požadavek\nna mez\ndetekce"_s};
}

QStringList SampleLimitsTexts(const SampleLimits& entry) {
    QStringList texts = {FormatNumber(entry.track, u"0"), FormatNumber(entry.row, u"0"),
                         entry.sampleNo};
    constexpr QStringView kPattern = u"0.0000E+00";
    // Three leading texts and eight blanks put the reason at index 11, the decision's place, where
    // the PDF table looks for it. The last blank keeps the count at thirteen.
    if (!entry.result.limits) {
        for (int i = 0; i < 8; ++i) {
            texts.append(QString());
        }
        texts.append(u"nelze vyhodnotit: "_s + entry.result.error);
        texts.append(QString());
        return texts;
    }
    const CharacteristicLimits& l = *entry.result.limits;
    for (const double value : {l.y, l.uncertainty, l.decisionThreshold}) {
        texts.append(FormatNumber(value, kPattern));
    }
    texts.append(l.detectionLimit ? FormatNumber(*l.detectionLimit, kPattern) : u"neexistuje"_s);
    for (const double value : {l.bestEstimate, l.bestUncertainty, l.lowerLimit, l.upperLimit}) {
        texts.append(FormatNumber(value, kPattern));
    }
    texts.append(DecisionText(l));
    texts.append(GuidelineText(entry.aboveGuideline));
    return texts;
}

QString LimitsParametersText(const Settings& settings, double gamma, double guideline) {
    // Gamma is shown as its complement: 0.05 gives a coverage probability of 0.95.
    return u"k(1-α) = "_s + FormatNumber(settings.KAlpha, u"0.000") + u"    k(1-β) = "_s +
           FormatNumber(settings.KBeta, u"0.000") + u"    u_rel(w) = s = "_s +
           FormatNumber(settings.RelativeUncertainty, u"0.0000") +
           u"    pravděpodobnost pokrytí 1-γ = "_s + FormatNumber(1 - gamma, u"0.00##") +
           u"    směrná hodnota meze detekce = "_s + GeneralText(static_cast<float>(guideline)) +
           u" Bq/l"_s;
}

}  // namespace kaven

#pragma once

#include "app/Settings.h"
#include "base/PerTrack.h"

#include <QChar>
#include <QDir>
#include <QString>

#include <array>

namespace kaven {

// The texts of the service settings window: every box and every cell of the
// working-point grid, as the operator sees and edits them.
struct ServiceForm {
    PerTrack<QString> Hv;
    PerTrack<QString> SpareFactor;  // a box that is never shown
    PerTrack<QString> PlateauLow;
    PerTrack<QString> PlateauHigh;
    PerTrack<QString> MeasureLow;
    PerTrack<QString> MeasureHigh;
    bool ResultsAsNda = false;
    QString RelativeUncertainty;
    // Grid columns 1 to 6 of each track's row: etalon number, reference
    // date, activity, efficiency, plateau length, relative slope.
    PerTrack<std::array<QString, 6>> WorkingPoint;
    QString ResultsFile;
};

inline constexpr int kWorkingPointColumns = 7;
inline constexpr int kEfficiencyColumn = 4;

// The window's texts for the settings and the results file path.
ServiceForm ServiceFormOf(const Settings& settings, const QString& resultsFilePath);

// The texts read back into the settings ("&Ok" before the results file and
// the saving): numbers may be typed with a comma, a text without one counts 0;
// a low channel below 5 becomes 5, in the form as well; a channel outside the
// 16-bit range leaves the stored one as it is; the etalon texts are cut or
// padded to 20 and 10 characters.
void ApplyServiceForm(ServiceForm& form, Settings& settings);

// What the results file box asks for.
struct ResultsFileChoice {
    enum Outcome {
        Empty,    // nothing changes
        Current,  // the path as it is: the file stays
        New,      // `path`, a file in "DATA"
        Refused,  // a name that would lead out of "DATA"
    };
    Outcome outcome = Empty;
    QString path;
};
// A plain name becomes the file `name` + ".rad" in the folder "DATA" of the
// program folder; the current path itself is kept; any other text with a
// "/", "\", ":" or ".." is refused.
ResultsFileChoice ResultsFileOf(const QString& text, const QString& currentPath, const QDir& home);

// The characters a voltage or channel box takes when typed; the uncertainty
// box takes the decimal comma as well.
bool AcceptsCharacter(QChar character, bool decimalComma);

}  // namespace kaven

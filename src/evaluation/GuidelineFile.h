#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>

#include <optional>

namespace kaven {

// The lab's guideline for the detection limit of a water sample, in Bq/l: a
// row whose ISO 11929 detection limit lies above it does not meet the
// requirement. A setting of this program's own, kept out of the settings file
// (whose bytes are fixed) in the small text file "iso11929.ini" of the
// program folder: ASCII lines "Name=value" ending in CR LF.
inline constexpr auto kGuidelineFileName = "iso11929.ini";
inline constexpr double kDefaultGuideline = 10.0;

// The guideline in the file's bytes; the default where the file has no
// readable positive "GuidelineValue=" line.
double ParseGuideline(const QByteArray& bytes);

// The file's bytes with the guideline set: its other lines are kept as they
// were, the guideline line replaced or added.
QByteArray WithGuideline(const QByteArray& bytes, double guideline);

// The guideline of the program folder; the default when there is no file.
// `error` says why an existing file could not be read (the default is used).
struct GuidelineSetting {
    double value = kDefaultGuideline;
    QString error;
};
GuidelineSetting LoadGuideline(const QDir& home);

// Stores the guideline in the program folder, replacing the file in one step.
// A file that exists but cannot be read is not written over. The reason on
// failure.
std::optional<QString> SaveGuideline(const QDir& home, double guideline);

}  // namespace kaven

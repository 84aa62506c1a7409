#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace kaven {

// What a demo program folder was made of, for the one who asked for it.
struct DemoFolderContent {
    QStringList resultsFiles;  // the series measured, in DATA, oldest first
    QString readySeries;       // the series laid out for the next START, in DATA
    QString plateauFile;       // in PLT
    QStringList spectrumFiles; // in DATA
};

// Fills the missing or empty `folder` with a small laboratory as the program
// itself leaves it after a few weeks of work, all of it measured by the
// program's own logic against the simulated instrument on a clock that runs
// as fast as the work allows: a register of six chambers with their
// efficiency and background histories, the detector plateau of both tracks
// with the working point taken into the settings, series of past
// measurements (backgrounds, a calibration, water samples, a spectrum) each
// in its results file, and one series laid out for the next START. `today`
// is the moment the laboratory has reached; the last series is laid out for
// a START from then on (every circulation ended before it), each row counted
// as `readyTimeRepeats` says (a time and the repeats). The settings name port 1, where the demo puts the simulated
// instrument. The sounds are the program's own.
//
// Refuses a folder that holds anything, so a real program folder is never
// touched. Returns the reason when the folder could not be made, or a box
// the program's logic showed that a lab would not see in a good day's work.
struct DemoFolderResult {
    std::optional<DemoFolderContent> content;
    QString error;
};
DemoFolderResult BuildDemoFolder(const QString& folder, const QDateTime& today,
                                 const QString& readyTimeRepeats = QStringLiteral("60/2"));

}  // namespace kaven

#pragma once

#include <QString>

#include <optional>

namespace kaven {

struct Program;

// Why the spectrum of an SPE row must not be written to `path`: something of
// that name exists that does not read as a spectrum file (a results file, a
// plateau file, a folder, anything else), and a spectrum would replace it.
// Nothing when the path is free or holds a spectrum file.
std::optional<QString> NotASpectrumFile(const QString& path);

// The file the SPE row at the track's run position will write, as the run
// names it (an empty Popis takes the results file's name); empty when that
// row is no SPE row.
QString PlannedSpectrumFile(const Program& program, int track);

// Before a START: whether an SPE row to be measured would replace a file that
// is not a spectrum file, or both tracks' SPE rows would write the same file.
// If so the operator is told which row, which file and what to do, and the
// START must not begin.
bool RefuseSpectrumTargets(Program& program);

}  // namespace kaven

#pragma once

#include <QString>

namespace kaven {

struct Program;
class SpectrumDisplay;

// The file a spectrum row of `track` is saved under, inside the DATA folder:
// its description, or "NONAME.sp1" / "NONAME.sp2" when that is empty. Folder
// separators in the description become "_", so the file always lands in DATA.
QString SpectrumRowFileName(const QString& description, int track);

// The file of a spectrum row of `track` once its counts are in: both tracks'
// counts are saved to the row's file in DATA and split into the spectra. A
// run without windows ends its spectrum rows with this alone.
void SaveSpectrumRow(Program& program, int track);

// The end of a spectrum row of `track` (after its last transfer, or when a
// stop ended it): SaveSpectrumRow, then the track's spectrum window is laid
// over its run-table window, drawn, captioned with the row's description and
// shown.
void FinishSpectrumRow(Program& program, SpectrumDisplay& display, int track);

// The "S&pektra" command: asks for a spectrum file, reads and splits it and
// draws it in the track 1 window when the path ends in "1", the track 2 window
// when it ends in "2", else in both (track 2 first), each captioned with the
// path; then tiles and puts the path into the main window's caption. A
// cancelled dialog changes nothing.
void LoadSpectrumFile(Program& program, SpectrumDisplay& display);

// The manual panel's data transfer, once the raw counts are in: splits them,
// draws and shows track 2, then track 1, and tiles.
void ShowTransferredSpectra(Program& program, SpectrumDisplay& display);

}  // namespace kaven

#pragma once

namespace kaven {

struct PlateauSession;

// The toolbar commands of the plateau window other than "Start" and "Stop"
// (PlateauScan.h), "Tisk" and "Zavřít" (the window's own).

// Analyses a track (Analyza_NEW); a working point found becomes the track's
// HV; a track with an HV saves the settings and marks the table row of that
// HV, in light cyan for track 1 and light magenta for track 2.
void AnalyseTrack(PlateauSession& session, int track);

// "Analýza": the tracks chosen in "Volba trasy", track 1 first.
void AnalysePlateauCommand(PlateauSession& session);

// "Nastav": for each chosen track the efficiency at its present HV from its
// last plateau line, offered to the service settings with the HV.
void SetWorkingPointCommand(PlateauSession& session);

// "Nový": both tracks cleared.
void NewPlateauCommand(PlateauSession& session);

// "Ulož" and "Načti": a plateau file chosen in the file dialog.
void SavePlateauCommand(PlateauSession& session);
void LoadPlateauCommand(PlateauSession& session);

}  // namespace kaven

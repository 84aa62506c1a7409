#pragma once

#include <QStringList>

namespace kaven {

struct Program;

// "spectrum FILE [--png OUT --track 1|2]": reads a spectrum file and prints
// its counting time and the counting-window sums of both tracks
// ("SpectrumTime=", "WindowSum[1]=", "WindowSum[2]="), with the windows of the
// program folder's settings; with --png also saves the track's spectrum (track
// 1 unless --track says otherwise) as the spectrum window draws it. Returns the
// exit code: 0 done, 2 bad usage, 3 the file or the picture failed.
int RunSpectrumCommand(Program& program, const QStringList& arguments);

// The picture draws text, so a command line with --png runs in a GUI
// application.
inline constexpr char kSpectrumUsage[] =
    "použití: kaven-cli [--home SLOŽKA] spectrum SOUBOR [--png OBRÁZEK --track 1|2]\n";

}  // namespace kaven

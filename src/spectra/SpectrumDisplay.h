#pragma once

#include <QString>

namespace kaven {

// The two spectrum windows as the logic reaches them: the window of a track
// is created on its first use and keeps its place until it is closed.
class SpectrumDisplay {
public:
    virtual ~SpectrumDisplay() = default;

    // Redraws the track's window from the program's per-track spectra.
    virtual void Draw(int track) = 0;
    // Hides the track's window and, unless the track's run-table window is
    // minimised, gives it that window's place and size.
    virtual void LayOverTrackWindow(int track) = 0;
    virtual void SetWindowCaption(int track, const QString& caption) = 0;
    virtual void ShowWindow(int track) = 0;
    // Tiles the child windows of the main window one below the other.
    virtual void TileWindows() = 0;
};

}  // namespace kaven

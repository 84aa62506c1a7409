#pragma once

#include "spectra/SpectrumDisplay.h"
#include "spectra/SpectrumView.h"

#include <QObject>
#include <QPointer>

#include <array>

namespace kaven {

struct Program;
class MDIkaven;
class SpectrumWindow;

// The owner of the two spectrum windows inside the main window, and of what
// they share (cursor, scale mode, ROI slots), which outlives the windows
// themselves. One exists per main window from start-up on; it is the display
// that the run driver and the manual panel hand to the spectrum operations.
class SpectrumWindows final : public QObject, public SpectrumDisplay {
    Q_OBJECT

public:
    SpectrumWindows(Program& program, MDIkaven& mainWindow);

    // The track's window if it is open, else nothing.
    SpectrumWindow* Window(int track) const;
    // The track's window, created hidden in the main window's area when it
    // is not open.
    SpectrumWindow& Open(int track);

    SpectrumViewState& State() { return state_; }

    // The "S&pektra" command of the main menu.
    void LoadSpectrumFile();
    // The manual panel's data transfer, after the counts were decoded.
    void ShowTransferredSpectra();
    // Redraws the windows that are open ("Nulování spekter").
    void RedrawOpen();
    // Closes both windows (the service mode switched off).
    void CloseBoth();

    void Draw(int track) override;
    void LayOverTrackWindow(int track) override;
    void SetWindowCaption(int track, const QString& caption) override;
    void ShowWindow(int track) override;
    void TileWindows() override;

private:
    Program& program_;
    MDIkaven& mainWindow_;
    SpectrumViewState state_;
    std::array<QPointer<SpectrumWindow>, 2> windows_;
};

}  // namespace kaven

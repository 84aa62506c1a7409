/*
 * Creates each track's window on first use, hands both the same view state, and forwards drawing,
 * placing, captions and tiling to them or to the main window. Draw, LayOverTrackWindow,
 * SetWindowCaption and ShowWindow go through Open, so whichever comes first creates the window;
 * RedrawOpen and CloseBoth touch just the windows that exist.
 */
#include "spectra/ui/SpectrumWindows.h"

#include "app/ui/MDIkaven.h"
#include "spectra/SpectrumShow.h"
#include "spectra/ui/SpectrumWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace kaven {

namespace {

constexpr QSize kFirstSize(720, 420);

// Tracks count from 1, so track 1 gives slot 0 and track 2 slot 1. The array is indexed unchecked,
// so no other number may come in.
std::size_t Slot(int track) {
    return static_cast<std::size_t>(track - 1);
}

}  // namespace

SpectrumWindows::SpectrumWindows(Program& program, MDIkaven& mainWindow)
    : QObject(&mainWindow), program_(program), mainWindow_(mainWindow) {}

SpectrumWindow* SpectrumWindows::Window(int track) const {
    return windows_[Slot(track)];
}

SpectrumWindow& SpectrumWindows::Open(int track) {
    QPointer<SpectrumWindow>& window = windows_[Slot(track)];
    if (!window) {
        window = new SpectrumWindow(program_, state_, track);
        window->setWindowIcon(mainWindow_.windowIcon());
        mainWindow_.Area()->addSubWindow(window);
        window->resize(kFirstSize);
        // Stays hidden until ShowWindow, so it can be drawn, captioned and placed first.
        window->hide();
    }
    return *window;
}

void SpectrumWindows::LoadSpectrumFile() {
    // The qualified name reaches the free function; unqualified, the member would hide it.
    kaven::LoadSpectrumFile(program_, *this);
}

void SpectrumWindows::ShowTransferredSpectra() {
    kaven::ShowTransferredSpectra(program_, *this);
}

void SpectrumWindows::RedrawOpen() {
    for (const QPointer<SpectrumWindow>& window : windows_) {
        if (window) {
            window->DrawSpectrum();
        }
    }
}

void SpectrumWindows::CloseBoth() {
    for (const QPointer<SpectrumWindow>& window : windows_) {
        if (window) {
            window->close();
        }
    }
}

void SpectrumWindows::Draw(int track) {
    Open(track).DrawSpectrum();
}

void SpectrumWindows::LayOverTrackWindow(int track) {
    SpectrumWindow& window = Open(track);
    window.hide();
    const QMdiSubWindow* table = mainWindow_.TrackSubWindow(track);
    if (table != nullptr && !table->isMinimized()) {
        // A maximized or minimized state has to go before the table's geometry can apply.
        window.setWindowState(Qt::WindowNoState);
        window.setGeometry(table->geometry());
    }
}

void SpectrumWindows::SetWindowCaption(int track, const QString& caption) {
    Open(track).setWindowTitle(caption);
}

void SpectrumWindows::ShowWindow(int track) {
    SpectrumWindow& window = Open(track);
    window.show();
    mainWindow_.Area()->setActiveSubWindow(&window);
}

void SpectrumWindows::TileWindows() {
    mainWindow_.TileHorizontally();
}

}  // namespace kaven

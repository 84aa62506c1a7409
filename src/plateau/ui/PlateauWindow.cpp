/*
 * Opens the plateau window in the main window's MDI area and answers questions about it. A host
 * object, created on first use as a child of the main window, owns the plateau state and tracks
 * the current window through a QPointer, which turns null when the window is deleted. A window
 * that is closed but not yet deleted counts as not open throughout.
 */
#include "plateau/ui/PlateauWindow.h"

#include "app/ui/MDIkaven.h"
#include "plateau/PlateauTable.h"
#include "plateau/ui/Napeti.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// Lives as long as the main window and keeps the plateau state with it.
class PlateauHost final : public QObject {
public:
    explicit PlateauHost(MDIkaven& mainWindow) : QObject(&mainWindow) {
        setObjectName(u"PlateauHost"_s);
    }

    PlateauState state;
    QPointer<Napeti> window;
};

PlateauHost& Host(MDIkaven& mainWindow) {
    // PlateauHost has no Q_OBJECT, so its type does not tell it from other QObject children; the
    // object name does and must stay unique among the direct ones.
    auto* host = mainWindow.findChild<PlateauHost*>(u"PlateauHost"_s, Qt::FindDirectChildrenOnly);
    return host != nullptr ? *host : *new PlateauHost(mainWindow);
}

}  // namespace

void OpenPlateauWindow(Program& program, MDIkaven& mainWindow) {
    PlateauHost& host = Host(mainWindow);
    for (const int track : {1, 2}) {
        if (QMdiSubWindow* trackWindow = mainWindow.TrackSubWindow(track)) {
            trackWindow->hide();
        }
    }
    Napeti* window = host.window.data();
    QMdiSubWindow* frame = nullptr;
    if (window == nullptr || window->Closed()) {
        // The window keeps a reference to the host's state, so a window opened later finds what an
        // earlier one left there.
        window = new Napeti(program, host.state);
        // Once the plateau window has gone, so that the tiling leaves it out.
        window->SetAfterClose([&mainWindow] {
            // A zero timer runs from the event loop, after the current handler has returned; with
            // the main window as context it is dropped if that is destroyed first.
            QTimer::singleShot(0, &mainWindow, [&mainWindow] { mainWindow.ArrangeTrackWindows(); });
        });
        frame = mainWindow.Area()->addSubWindow(window);
        frame->setWindowIcon(mainWindow.windowIcon());
        host.window = window;
    } else {
        frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    }
    if (frame == nullptr) {
        return;
    }
    frame->showMaximized();
    mainWindow.Area()->setActiveSubWindow(frame);
    window->setFocus();
}

Napeti* PlateauWindow(MDIkaven& mainWindow) {
    Napeti* window = Host(mainWindow).window;
    return window != nullptr && !window->Closed() ? window : nullptr;
}

QMdiSubWindow* PlateauSubWindow(MDIkaven& mainWindow) {
    Napeti* window = PlateauWindow(mainWindow);
    return window != nullptr ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
}

bool PlateauCommandRunning(MDIkaven& mainWindow) {
    Napeti* window = PlateauWindow(mainWindow);
    return window != nullptr && window->CommandRunning();
}

}  // namespace kaven

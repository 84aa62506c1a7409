#pragma once

#include <functional>

class QApplication;
class QProcessEnvironment;

namespace kaven {

class MDIkaven;

// Points where a test or a benchmark may look at the running program.
struct MainHooks {
    // Right after the application object exists, before anything is shown.
    std::function<void(QApplication&)> onStarted;
    // Once the main window has been shown at the end of start-up.
    std::function<void(MDIkaven&)> onShown;
};

// The window system the program asks Qt for in `environment`: the X server
// of a Wayland session (XWayland), where the window can be placed, unless
// the user named one in QT_QPA_PLATFORM; nothing for Qt's own choice.
const char* PreferredPlatform(const QProcessEnvironment& environment);

// The program: start-up in its order, then the event loop until the quit
// question is answered yes. Returns the process exit code.
int KavenMain(int argc, char** argv, const MainHooks& hooks = {});

}  // namespace kaven

#pragma once

#include <QObject>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QWidget;

class QCheckBox;

namespace kaven {

class ProgramPrinter;

struct Program;
class MDIkaven;
class SpectrumWindows;
class TrackWindow;

// The windows that later parts of the program open from the menus; a command
// whose window is not given does nothing.
struct MenuWindows {
    std::function<void()> plateau;
    std::function<void()> serviceSettings;
    std::function<void()> print;
    std::function<void()> statistics;
    // True while another window's commands hold the instrument (a plateau
    // scan): START, the manual panel and the port dialog wait for it.
    std::function<bool()> instrumentBusy;
    // The ISO 11929 limits of the water samples, after "Analýza".
    std::function<void()> limits;
    // Turns the wire trace of the instrument's port on or off (the switch of
    // the manual panel, in service mode only); false when it cannot be written.
    std::function<bool(bool)> wireTrace;
};

// The menu bar, the toolbar of ten buttons and the manual instrument panel of
// the main window, and what each of their commands does.
class MainWindowMenus : public QObject {
    Q_OBJECT

public:
    // `printer` is the program's one printer: "&Volba tiskárny" sets it up for
    // the prints that follow.
    MainWindowMenus(Program& program, MDIkaven& window, std::array<TrackWindow*, 2> tracks,
                    SpectrumWindows& spectra, ProgramPrinter& printer, MenuWindows windows);

    // Toolbar button n (1..10), as the run driver addresses them.
    QAction* Button(int n) const { return buttons_[static_cast<std::size_t>(n - 1)]; }
    QAction* Entry(const QString& name) const;
    QWidget* ManualPanel() const { return panel_; }

    // The START of a run, as the button and F5 give it.
    void Start();
    // Everything but STOP locked while a run goes on (true), unlocked after.
    void LockForRun(bool running);

private:
    QAction* AddEntry(QMenu* menu, const QString& name, const QString& caption,
                      const QKeySequence& shortcut, std::function<void()> action);
    void BuildMenus();
    void BuildToolbar();
    void BuildManualPanel();
    void Guarded(const std::function<void()>& action);
    void ToggleServiceMode();
    void Arrange(int track1State, int track2State, bool sideBySide);
    void NewTables(bool fromToolbar);
    void PrintFromToolbar();
    // A command of the link on the port (the manual panel's too) or the
    // plateau window's: nothing else that uses the port may start meanwhile.
    bool InstrumentBusy() const;
    void OpenPortDialog();

    Program& program_;
    MDIkaven& window_;
    std::array<TrackWindow*, 2> tracks_;
    SpectrumWindows& spectra_;
    MenuWindows windows_;
    std::array<QAction*, 10> buttons_{};
    QMenu* system_ = nullptr;
    QAction* service_ = nullptr;
    QWidget* panel_ = nullptr;
    QCheckBox* trace_ = nullptr;
    ProgramPrinter& printer_;
};

}  // namespace kaven

/*
 * Builds the main window's menus, toolbar and manual panel and connects each entry to a command,
 * either one of the program's functions or a callback in MenuWindows. Menus, buttons and panel are
 * built once in the constructor, which then sets the idle state through LockForRun; a run switches
 * that state over and back through a callback. Commands that need the instrument ask
 * InstrumentBusy first and do nothing while it is held. Toolbar commands and the run itself go
 * through Guarded, which turns a standard exception into a message box.
 */
#include "shell/MainWindowMenus.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/SerialPort.h"
#include "app/ui/MDIkaven.h"
#include "evaluation/TableEvaluation.h"
#include "link/InstrumentLink.h"
#include "link/ManualPanel.h"
#include "link/ui/frm_port.h"
#include "printing/ui/ProgramPrinter.h"
#include "runs/RunDriver.h"
#include "runs/TablesCsv.h"
#include "runs/ui/Form1.h"
#include "runs/ui/TrackWindow.h"
#include "service/ServicePassword.h"
#include "service/TextPrompt.h"
#include "shell/FrmAbout.h"
#include "widgets/Grid.h"
#include "shell/MainCommands.h"
#include "widgets/MyButton.h"
#include "widgets/Twips.h"
#include "shell/ToolbarPictures.h"
#include "spectra/SpectrumShow.h"
#include "spectra/ui/SpectrumWindows.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QTableView>
#include <QToolBar>

#include <exception>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// The key serves twice: it selects the toolbar picture and is stored as the action's data.
struct ButtonSpec {
    const char16_t* caption;
    const char16_t* key;
};

// The order is fixed: entry i belongs to actions[i] in BuildToolbar and is reached as Button(i +
// 1). STOP at index 4 is therefore Button(5), the one LockForRun treats differently.
constexpr std::array<ButtonSpec, 10> kButtons = {{
    {u"RS232", u"port"},
    {u"PRB", u"plato"},
    {u"Nastavení", u"uci"},
    {u"START", u"sta"},
    {u"STOP", u"sto"},
    {u"Analýza", u"ana"},
    {u"Nový", u"nov"},
    {u"Načti", u"load"},
    {u"Ulož", u"save"},
    {u"Tisk", u"tisk"},
}};

// The menu bar's style with one difference: a separator in the bar is no
// line but the point from which the entries after it stand at the right end.
class RightEndMenuBarStyle final : public QProxyStyle {
public:
    // QWidget::setStyle does not take ownership of a style, so the bar is made its parent and
    // deletes it along with itself. The null base makes the proxy wrap the application's default
    // style.
    explicit RightEndMenuBarStyle(QWidget* bar) : QProxyStyle(nullptr) { setParent(bar); }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == QStyle::SH_DrawMenuBarSeparator) {
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The entries a run locks, besides the system menu and the buttons.
const QStringList kLockedEntries = {u"m51(1)"_s, u"m51(2)"_s, u"m51(5)"_s, u"m51(8)"_s,
                                    u"m51(10)"_s};

}  // namespace

MainWindowMenus::MainWindowMenus(Program& program, MDIkaven& window,
                                 std::array<TrackWindow*, 2> tracks, SpectrumWindows& spectra,
                                 ProgramPrinter& printer, MenuWindows windows)
    : QObject(&window),
      program_(program),
      window_(window),
      tracks_(tracks),
      spectra_(spectra),
      windows_(std::move(windows)),
      printer_(printer) {
    // LockForRun must come last: it uses the buttons, the system menu and the named entries that
    // the build steps create. Passing false leaves both stop commands disabled until a run begins.
    BuildMenus();
    BuildToolbar();
    BuildManualPanel();
    LockForRun(false);
}

// The lookup goes by object name through all descendants of the window and gives null for an
// unknown name. LockForRun uses the result directly, so an entry renamed in BuildMenus must be
// renamed in kLockedEntries as well.
QAction* MainWindowMenus::Entry(const QString& name) const {
    return window_.findChild<QAction*>(name);
}

// Qt does not support exceptions passing through its event loop, so a slot that may throw has to
// catch them itself. Only types derived from std::exception are caught here.
void MainWindowMenus::Guarded(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& e) {
        program_.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                                u"Nastala chyba č.: 0 ("_s + QString::fromLocal8Bit(e.what()) + u')');
    }
}

// The object name is what Entry searches for later, so it must be unique within the window. An
// empty shortcut means none, and an empty action gives an entry that does nothing when picked.
QAction* MainWindowMenus::AddEntry(QMenu* menu, const QString& name, const QString& caption,
                                   const QKeySequence& shortcut, std::function<void()> action) {
    QAction* entry = menu->addAction(caption);
    entry->setObjectName(name);
    entry->setShortcut(shortcut);
    connect(entry, &QAction::triggered, this, [action = std::move(action)] {
        if (action) {
            action();
        }
    });
    return entry;
}

void MainWindowMenus::BuildMenus() {
    QMenuBar* bar = window_.menuBar();
    system_ = bar->addMenu(u"&Systém"_s);
    system_->setObjectName(u"m0"_s);
    // "Komunikaxce" is the entry's name as operators and the guide know it,
    // misspelt since the first version; keep it so.
    AddEntry(system_, u"m01(0)"_s, u"&Komunikaxce"_s, {}, [this] { OpenPortDialog(); });
    AddEntry(system_, u"m01(1)"_s, u"&Volba tiskárny"_s, {}, [this] {
        printer_.OpenSetup(program_.Op, &window_);
    });
    AddEntry(system_, u"m01(2)"_s, u"&Nový"_s, {}, [this] { NewTables(false); });
    AddEntry(system_, u"m01(3)"_s, u"&Načíst soubor"_s, Qt::Key_F3,
             [this] { LoadResults(program_, false); });
    AddEntry(system_, u"m01(4)"_s, u"&Uložit data do souboru"_s, Qt::Key_F2,
             [this] { SaveResults(program_, false); });
    // Both tables for a spreadsheet, as `kaven-cli export` writes them.
    AddEntry(system_, u"m01(export)"_s, u"&Export do CSV…"_s, {},
             [this] { ExportTablesToCsv(program_); });
    system_->addSeparator();
    service_ = AddEntry(system_, u"m01(6)"_s, u"&Servis"_s, {}, [this] { ToggleServiceMode(); });
    // A checkable action flips its tick before triggered is emitted, so ToggleServiceMode sets the
    // tick again from the panel's real state.
    service_->setCheckable(true);
    AddEntry(system_, u"m01(7)"_s, u"S&pektra"_s, {}, [this] { spectra_.LoadSpectrumFile(); });
    system_->addSeparator();
    AddEntry(system_, u"m01(9)"_s, u"&Ukončení programu"_s, QKeySequence(Qt::CTRL | Qt::Key_X),
             [this] { window_.ConfirmQuit(); });

    QMenu* activity = bar->addMenu(u"&Měření aktivity"_s);
    activity->setObjectName(u"m5"_s);
    // The MenuWindows callbacks are tested at the moment of the click, so an entry without a
    // window stays enabled but has no effect.
    AddEntry(activity, u"m51(1)"_s, u"Pracovní body"_s, QKeySequence(Qt::CTRL | Qt::Key_V),
             [this] { if (windows_.plateau) windows_.plateau(); });
    AddEntry(activity, u"m51(2)"_s, u"&Nastavení"_s, QKeySequence(Qt::CTRL | Qt::Key_K),
             [this] { if (windows_.serviceSettings) windows_.serviceSettings(); });
    activity->addSeparator();
    AddEntry(activity, u"m51(5)"_s, u"Start měření"_s, Qt::Key_F5, [this] { Start(); });
    AddEntry(activity, u"m51(6)"_s, u"Stop měření"_s, Qt::Key_F6,
             [this] { StopFromMenu(program_); });
    activity->addSeparator();
    AddEntry(activity, u"m51(8)"_s, u"&Tisk výsledků"_s, QKeySequence(Qt::CTRL | Qt::Key_T),
             [this] { if (windows_.print) windows_.print(); });
    activity->addSeparator();
    AddEntry(activity, u"m51(10)"_s, u"&Statistika"_s, QKeySequence(Qt::SHIFT | Qt::Key_F12),
             [this] { if (windows_.statistics) windows_.statistics(); });

    QMenu* windowsMenu = bar->addMenu(u"&Okna"_s);
    windowsMenu->setObjectName(u"m4"_s);
    AddEntry(windowsMenu, u"m41(1)"_s, u"Trasa &1"_s, QKeySequence(Qt::CTRL | Qt::Key_F1),
             [this] { Arrange(Qt::WindowNoState, Qt::WindowMinimized, false); });
    AddEntry(windowsMenu, u"m41(2)"_s, u"Trasa &2"_s, QKeySequence(Qt::CTRL | Qt::Key_F2),
             [this] { Arrange(Qt::WindowMinimized, Qt::WindowNoState, false); });
    windowsMenu->addSeparator();
    AddEntry(windowsMenu, u"m41(4)"_s, u"Uspořádat vedle sebe"_s,
             QKeySequence(Qt::SHIFT | Qt::Key_F4),
             [this] { Arrange(Qt::WindowNoState, Qt::WindowNoState, true); });
    AddEntry(windowsMenu, u"m41(5)"_s, u"Uspořádat pod sebe"_s, QKeySequence(Qt::SHIFT | Qt::Key_F5),
             [this] { Arrange(Qt::WindowNoState, Qt::WindowNoState, false); });

    // "&O programu" stands at the right end of the menu bar: entries after a
    // separator are laid out from the right edge (left of the buttons a
    // maximised child window puts into the bar's corner). In the bar itself
    // it shares the access key O with "&Okna": each press goes to the next.
    bar->setStyle(new RightEndMenuBarStyle(bar));
    bar->addSeparator();
    QAction* about = bar->addAction(u"&O programu"_s);
    about->setObjectName(u"m3"_s);
    connect(about, &QAction::triggered, this, [this] { ShowAbout(&window_); });
}

void MainWindowMenus::BuildToolbar() {
    QToolBar* toolbar = window_.Toolbar();
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(32, 32));
    // This is the first action already in the toolbar, or null when there is none. Inserting every
    // button before the same action keeps them in order ahead of it; with null, insertAction
    // appends.
    QAction* before = toolbar->actions().value(0);
    const std::array<std::function<void()>, 10> actions = {
        [this] { OpenPortDialog(); },
        [this] { if (windows_.plateau) windows_.plateau(); },
        [this] { if (windows_.serviceSettings) windows_.serviceSettings(); },
        [this] { Start(); },
        [this] { SendStop(program_); },
        [this] {
            // The tables are evaluated before the limits open. If the evaluation throws, Guarded
            // reports it and the limits are not opened.
            EvaluateTables(program_);
            if (windows_.limits) {
                windows_.limits();
            }
        },
        [this] { NewTables(true); },
        [this] { LoadResults(program_, true); },
        [this] { SaveResults(program_, true); },
        [this] { PrintFromToolbar(); },
    };
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        auto* button = new QAction(ToolbarPicture(QString::fromUtf16(kButtons[i].key)),
                                   QString::fromUtf16(kButtons[i].caption), toolbar);
        button->setObjectName(u"Button"_s + QString::number(i + 1));
        button->setData(QString::fromUtf16(kButtons[i].key));
        toolbar->insertAction(before, button);
        // The lambda holds its own copy of the action because the actions array is gone once
        // BuildToolbar returns.
        connect(button, &QAction::triggered, this, [this, action = actions[i]] { Guarded(action); });
        buttons_[i] = button;
    }
}

void MainWindowMenus::BuildManualPanel() {
    window_.addToolBarBreak();
    auto* strip = new QToolBar(u"Picture1"_s, &window_);
    strip->setObjectName(u"Picture1Strip"_s);
    strip->setMovable(false);
    // White from edge to edge: the bar's own style would paint its grey
    // over a palette, so the white is a style of the bar and the panel.
    strip->setStyleSheet(u"QToolBar#Picture1Strip { background: white; border: none; padding: 0; }"
                         u" QWidget#Picture1 { background: white; }"_s);
    // The strip must stay the panel's direct parent: ToggleServiceMode finds the bar to show or
    // hide through parentWidget().
    panel_ = new QWidget(strip);
    panel_->setObjectName(u"Picture1"_s);
    panel_->setAttribute(Qt::WA_StyledBackground);
    panel_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A twip is 1/1440 inch, so at 96 dpi the 615 twips come to 41 pixels (615 × 96 / 1440).
    panel_->setFixedHeight(TwipsToPixels(615, panel_->logicalDpiY()));
    auto* layout = new QHBoxLayout(panel_);
    layout->setContentsMargins(6, 4, 6, 4);
    const auto show = [this] { spectra_.ShowTransferredSpectra(); };
    const std::array<std::pair<const char16_t*, std::function<void()>>, 6> commands = {{
        {u"Start měření", [this] { ManualStart(program_); }},
        {u"Stop měření", [this] { ManualStop(program_); }},
        {u"Přenos dat", [this, show] { ManualTransfer(program_, show); }},
        {u"Nastavení VN", [this] { ManualHighVoltage(program_); }},
        {u"Čas měření", [this] { ManualCountingTime(program_); }},
        {u"Nulování spekter", [this] { ClearSpectra(program_, [this] { spectra_.RedrawOpen(); }); }},
    }};
    for (const auto& [caption, command] : commands) {
        auto* button = new MyButton(QString::fromUtf16(caption), panel_);
        button->setMinimumWidth(110);
        // The command is copied into the lambda since the local array does not outlive this
        // method. LockForRun does not disable these buttons; the busy check holds them back
        // instead, and a click made meanwhile is dropped, not queued.
        connect(button, &QAbstractButton::clicked, this, [this, command = command] {
            if (!InstrumentBusy()) {
                command();
            }
        });
        layout->addWidget(button);
    }
    layout->addStretch();
    // Without a wireTrace callback there is no check box and trace_ stays null, which is why
    // ToggleServiceMode tests it.
    if (windows_.wireTrace) {
        trace_ = new QCheckBox(u"Záznam komunikace"_s, panel_);
        trace_->setObjectName(u"WireTrace"_s);
        trace_->setToolTip(
            u"Každý bajt na portu přístroje se zapíše do souboru komunikace.log ve složce programu"_s);
        connect(trace_, &QCheckBox::toggled, this, [this](bool on) {
            // The callback runs for both directions, but only a failure to switch on is reported
            // and undone.
            if (!windows_.wireTrace(on) && on) {
                // Without the blocker, taking the tick back would emit toggled again and call
                // wireTrace a second time with false.
                const QSignalBlocker quiet(trace_);
                trace_->setChecked(false);
                program_.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                                        u"Záznam komunikace nelze zapsat do souboru "_s +
                                            QDir::toNativeSeparators(program_.HomeFile(u"komunikace.log"_s)));
            }
        });
        layout->addWidget(trace_);
    }
    strip->addWidget(panel_);
    window_.addToolBar(Qt::TopToolBarArea, strip);
    // The strip starts hidden; its hidden state is also the record of whether service mode is on.
    strip->hide();
}

// A missing instrumentBusy callback counts as not busy, so then the port alone decides.
bool MainWindowMenus::InstrumentBusy() const {
    return program_.Port.InExchange() || (windows_.instrumentBusy && windows_.instrumentBusy());
}

void MainWindowMenus::OpenPortDialog() {
    if (InstrumentBusy()) {
        return;
    }
    frm_port dialog(program_, &window_);
    dialog.exec();
}

void MainWindowMenus::Start() {
    if (InstrumentBusy()) {
        return;
    }
    // The run driver reaches the interface only through these callbacks. They capture this, and
    // the struct lives on the stack until START_MERENI has returned.
    RunWindows run;
    run.chooseRows = [this](int row1, int row2, int rows) {
        return ChooseRows(&window_, row1, row2, rows);
    };
    run.lockInterface = [this](bool running) { LockForRun(running); };
    run.finishSpectrumRow = [this](int track) { FinishSpectrumRow(program_, spectra_, track); };
    run.focusTable = [this](int track) {
        // Tracks are numbered from 1 and the array from 0, so track 2 is tracks_[1].
        TrackWindow* table = tracks_[static_cast<std::size_t>(track - 1)];
        table->Activate();
        table->Table()->View()->setFocus();
    };
    // From the toolbar this is a second guard inside the first; the menu entry and F5 have only
    // this one. As Guarded swallows standard exceptions, RunEnded is reached after a failed run
    // too.
    Guarded([&] { START_MERENI(program_, run); });
    window_.RunEnded();
}

void MainWindowMenus::LockForRun(bool running) {
    for (int n = 1; n <= 10; ++n) {
        // STOP, button 5, is enabled exactly when the other nine are not: during a run only it can
        // be clicked, and when idle it is the only one locked.
        Button(n)->setEnabled(n == 5 ? running : !running);
    }
    system_->setEnabled(!running);
    system_->menuAction()->setEnabled(!running);
    for (const QString& name : kLockedEntries) {
        Entry(name)->setEnabled(!running);
    }
    // The menu's stop entry follows button 5, opposite to the entries locked above.
    Entry(u"m51(6)"_s)->setEnabled(running);
}

void MainWindowMenus::ToggleServiceMode() {
    QWidget* strip = panel_->parentWidget();
    // isHidden tells whether the strip itself was hidden, whereas isVisible would also be false
    // while the main window is not shown.
    if (strip->isHidden()) {
        // A refused password changes neither the strip nor the track windows; the code below then
        // only clears the tick and tiles again.
        if (AskServicePassword(program_)) {
            strip->show();
            window_.TrackSubWindow(1)->showMinimized();
            window_.TrackSubWindow(2)->showMinimized();
        }
    } else {
        strip->hide();
        if (trace_ != nullptr) {
            // Clearing the tick emits toggled, and that handler is what calls wireTrace(false).
            trace_->setChecked(false);  // no trace runs on unseen
        }
        spectra_.CloseBoth();
        window_.TrackSubWindow(1)->showNormal();
        window_.TrackSubWindow(2)->showNormal();
    }
    // The tick follows the panel, whatever the click did to it.
    service_->setChecked(!strip->isHidden());
    window_.TileHorizontally();
}

void MainWindowMenus::Arrange(int track1State, int track2State, bool sideBySide) {
    for (QMdiSubWindow* child : window_.Area()->subWindowList()) {
        // The name may sit on the MDI frame or on the widget inside it, so both are checked, the
        // inner one only if there is one.
        if (child->objectName() == u"Napeti" ||
            (child->widget() != nullptr && child->widget()->objectName() == u"Napeti")) {
            child->hide();
        }
    }
    const std::array<int, 2> states = {track1State, track2State};
    for (int t = 1; t <= 2; ++t) {
        QMdiSubWindow* child = window_.TrackSubWindow(t);
        // A track window may be hidden at this point, so it is shown before its state is set.
        // Tiling comes after the loop, when both windows have their final state.
        child->show();
        if (states[static_cast<std::size_t>(t - 1)] == Qt::WindowMinimized) {
            child->showMinimized();
        } else {
            child->showNormal();
        }
    }
    if (sideBySide) {
        // Side by side goes with TileVertically and one below the other with TileHorizontally; the
        // names describe the opposite of what the flag suggests at first reading.
        window_.TileVertically();
    } else {
        window_.TileHorizontally();
    }
}

void MainWindowMenus::NewTables(bool fromToolbar) {
    for (TrackWindow* track : tracks_) {
        // Cell editors are put away before the questions are asked and the tables change beneath
        // them.
        track->HideEditors();
    }
    if (fromToolbar) {
        NewTablesFromToolbar(program_);
    } else {
        NewTablesFromMenu(program_);
    }
    // The first track's table gets the focus whatever the outcome, also after a cancelled
    // question.
    tracks_[0]->Table()->View()->setFocus();
}

void MainWindowMenus::PrintFromToolbar() {
    // Both tables back at their first row and column, scrolled to the top.
    for (TrackWindow* track : tracks_) {
        track->Table()->SetCurrentCell(1, 1);
        track->Table()->View()->scrollToTop();
        // Pending events are handled here so that the move and the scrolling take effect before
        // the print callback runs.
        QApplication::processEvents();
    }
    if (windows_.print) {
        windows_.print();
    }
}

}  // namespace kaven

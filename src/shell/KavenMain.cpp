#include "shell/KavenMain.h"

#include "app/FileJournal.h"
#include "app/InstanceLock.h"
#include "app/LeftoverSaves.h"
#include "app/Program.h"
#include "app/QtClock.h"
#include "app/SettingsFile.h"
#include "app/Startup.h"
#include "app/ui/MDIkaven.h"
#include "app/ui/QtOperator.h"
#include "app/ui/QtSound.h"
#include "link/InstrumentLink.h"
#include "link/OutcomeNotice.h"
#include "link/QtSerialPort.h"
#include "runs/ui/Konec_mereni.h"
#include "runs/ui/TrackWindow.h"
#include "shell/CzechQtTexts.h"
#include "shell/MainCommands.h"
#include "shell/MainWindowMenus.h"
#include "spectra/ui/SpectrumWindows.h"
#include "chambers/ChamberFile.h"
#include "service/ServicePassword.h"
#include "plateau/ui/Napeti.h"
#include "plateau/ui/PlateauWindow.h"
#include "widgets/ChildWindowKeys.h"
#include "service/ui/Kon_m.h"
#include "service/ui/vstupt.h"
#include "shell/FrmSplash.h"
#include "evaluation/ui/LimitsWindow.h"
#include "evaluation/ui/Stati.h"
#include "printing/ui/Form3.h"
#include "printing/ui/ProgramPrinter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// Another program holds the folder: the system's own words. A lock that
// cannot be written or read is no second program: the box says why.
void RefuseSecondInstance(const InstanceLock& lock) {
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString text = lock.HeldByOther() ? name + u" již běží!"_s : lock.Refusal();
    std::fprintf(stderr, "Varování: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Warning, u"Varování"_s, text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

// A program folder that cannot be written would lose every setting, result
// and placement: the program says so, naming the folder, and does not start.
void RefuseUnwritableFolder(const QString& home) {
    const QString text =
        u"Do složky programu %1 nelze zapisovat, nastavení ani výsledky by se neuložily. "
        u"Program proto nelze spustit. Zvolte složku, do které lze zapisovat "
        u"(parametr --home SLOŽKA)."_s.arg(QDir::toNativeSeparators(home));
    // The message also goes to the error output, in the local encoding and flushed, before the box
    // opens: exec() waits for an answer, and someone starting from a terminal sees the reason at
    // once.
    std::fprintf(stderr, "Chyba: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
    QMessageBox box(QMessageBox::Critical, u"Chyba"_s, text, QMessageBox::Ok);
    box.exec();
}

}  // namespace

const char* PreferredPlatform(const QProcessEnvironment& environment) {
    // Under Wayland the program cannot place its window where it was: it
    // runs on the compositor's X server (XWayland) where there is one,
    // unless the user chose a platform himself.
    if (environment.contains(u"QT_QPA_PLATFORM"_s) ||
        environment.value(u"WAYLAND_DISPLAY"_s).isEmpty() ||
        environment.value(u"DISPLAY"_s).isEmpty()) {
        return nullptr;
    }
    return "xcb";
}

int KavenMain(int argc, char** argv, const MainHooks& hooks) {
    if (const char* platform = PreferredPlatform(QProcessEnvironment::systemEnvironment())) {
        qputenv("QT_QPA_PLATFORM", platform);
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"KAVEN"_s);
    InstallCzechQtTexts(application);
    ChildWindowKeys::Install();
    if (hooks.onStarted) {
        hooks.onStarted(application);
    }
    const QString home = QDir(ResolveProgramFolder(QCoreApplication::arguments(),
                                                   qEnvironmentVariable("KAVEN_HOME"),
                                                   QCoreApplication::applicationDirPath()))
                             .absolutePath();
    if (!QFileInfo::exists(home) && QDir().mkpath(home)) {
        FurnishNewProgramFolder(home);
    }
    if (!CanWriteInFolder(home)) {
        RefuseUnwritableFolder(home);
        return 1;
    }

    QtClock clock;
    QtOperator op;
    QtSound sound(clock);
    QtSerialPort port(home);
    Program program(QDir(home), op, clock, sound, port);
    WatchForLostDevice(program);

    LoadChamberList(program, true);
    const QPointer<frmSplash> splash = ShowSplash();
    op.SetSplashCloser([splash] {
        if (splash) {
            splash->close();
        }
    });
    PrepareProgram(program);

    InstanceLock lock(home);
    if (!lock.TryAcquire()) {
        op.CloseSplash();
        RefuseSecondInstance(lock);
        return 1;
    }
    FileJournal journal(home, clock);
    program.SetJournal(journal);
    program.Log().Add(u"Program spuštěn ve složce %1"_s.arg(QDir::toNativeSeparators(home)));
    if (!lock.TakenOver().isEmpty()) {
        program.Log().Add(u"Převzat zámek složky: %1"_s.arg(lock.TakenOver()));
    }
    RemoveLeftoverSaves(program);
    // Once the quit question is answered yes the program ends; the settings
    // and the placement are already saved. A run still under way is stopped
    // first and ends as after STOP, its completed repeats evaluated and
    // saved without a notice or a question; the program ends after it.
    MDIkaven window(program, [&lock, &program, &op] {
        if (program.RunInProgress != 0) {
            op.SetLeaving(true);
            SendStop(program);
            return;
        }
        program.Log().Add(u"Program ukončen"_s);
        lock.Release();
        std::fflush(nullptr);
        std::_Exit(0);
    });
    op.SetWindow(&window);
    auto* track1 = new TrackWindow(program, 1);
    auto* track2 = new TrackWindow(program, 2);
    track1->SetOtherTrack(track2);
    track2->SetOtherTrack(track1);
    window.TrackSubWindow(1)->setWidget(track1);
    window.TrackSubWindow(2)->setWidget(track2);
    op.SetPromptHandler([&window](const QString& title, const QString& prompt,
                                  const QString& defaultText, bool masked) {
        return AskForText(&window, title, prompt, defaultText, masked);
    });
    op.SetNoticeHandler([&program, &window] {
        const auto callBack = [&program] {
            if (program.WaveDeviceCount > 0) {
                program.Audio.Play(program.HomeFile(u"stop.wav"_s), false);
            }
        };
        callBack();
        Konec_mereni notice(
            [&program] { return std::pair{program.RunPosition[1], program.RunPosition[2]}; },
            callBack, &window);
        notice.exec();
    });
    LoadServiceAccess(program);
    SpectrumWindows spectra(program, window);
    MenuWindows windows;
    // One printer for the whole run, so that its set-up holds from print to print.
    ProgramPrinter printer;
    windows.print = [&program, &window, &printer] {
        Form3 dialog(program, printer, window.Caption(), &window);
        dialog.exec();
    };
    const auto chambersChanged = [track1, track2] {
        track1->RefreshChambers();
        track2->RefreshChambers();
    };
    windows.serviceSettings = [&program, &window, chambersChanged] {
        OpenServiceSettings(program, window.Area(), chambersChanged);
    };
    op.SetHandOverHandler([&program, &window, chambersChanged](
                              int track, float hv, const QString& efficiency,
                              const std::optional<QString>& length,
                              const std::optional<QString>& slope, bool show) {
        HandOverToServiceSettings(program, window.Area(), chambersChanged, track,
                                  ServiceWorkingPoint{hv, efficiency, length, slope}, show);
    });
    windows.plateau = [&program, &window, &printer] {
        OpenPlateauWindow(program, window);
        PlateauWindow(window)->SetPrinter(&printer);
    };
    windows.instrumentBusy = [&window] { return PlateauCommandRunning(window); };
    windows.wireTrace = [&port, &program](bool on) {
        if (!on) {
            port.StopTrace();
            return true;
        }
        return port.StartTrace(program.HomeFile(u"komunikace.log"_s));
    };
    windows.statistics = [&program, &window] {
        Stati dialog(program, &window);
        dialog.exec();
    };
    // The limits of the water samples: after "Analýza" when the tables hold
    // any, and from a track window's context menu for its row.
    windows.limits = [&program, &window] {
        for (int track = 1; track <= 2; ++track) {
            for (int row = 1; row <= program.Tables[track].RowCount(); ++row) {
                if (program.Tables[track].Cell(row, Code) == RowKind::Sample) {
                    OpenLimitsWindow(program, *window.Area(), 0, 0);
                    return;
                }
            }
        }
    };
    for (TrackWindow* track : {track1, track2}) {
        track->SetLimitsRequest([&program, &window, number = track->Track()](int row) {
            OpenLimitsWindow(program, *window.Area(), number, row);
        });
    }
    MainWindowMenus menus(program, window, {track1, track2}, spectra, printer, windows);
    window.ArrangeTrackWindows();

    LoadStartupSettings(program);
    if (program.settings.PortNumber == 0) {
        op.ShowConnected(false);
    }
    QCoreApplication::processEvents();
    window.LoadPlacement();
    window.show();
    if (splash) {
        splash->raise();  // stays above the main window where no window manager keeps it there
    }
    window.ArrangeTrackWindows();
    program.Port.SetPortNumber(program.settings.PortNumber);
    CheckLinkAsking(program);
    if (const QString open = ResultsFileToOpen(QCoreApplication::arguments()); !open.isEmpty()) {
        OpenResultsAtStart(program, open);
    }
    if (hooks.onShown) {
        hooks.onShown(window);
    }
    return QApplication::exec();
}

}  // namespace kaven

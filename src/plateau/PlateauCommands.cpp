/*
 * Runs the plateau window's commands on one PlateauSession, which ties together the program, the
 * plateau state, the sheet and the window frame. Analysis and hand-over both ask for the tracks,
 * copy the choice and then go through track 1 and track 2 in turn. The analysis puts the working
 * point into settings.Hv; the hand-over later combines that HV with the plateau line kept in the
 * state, so its efficiency rests on an earlier analysis. The file commands take a path from a
 * dialog and leave reading and writing to PlateauFileIo.
 */
#include "plateau/PlateauCommands.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "base/NumberFormat.h"
#include "plateau/PlateauAnalysis.h"
#include "plateau/PlateauFile.h"
#include "plateau/PlateauSession.h"
#include "plateau/PlateauSheet.h"
#include "plateau/ServiceHandOver.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// Light cyan marks the working point of track 1, light magenta that of track 2.
Rgb WorkingPointRowColor(int track) {
    return track == 1 ? Rgb{210, 255, 255} : Rgb{255, 210, 255};
}

QString PlateauFilter() {
    return u"Plato (*.plt)|*.plt|Všechny soubory (*.*)|*.*"_s;
}

// Copies the choice, so a command's loop keeps to the tracks picked at its start even if
// state.TrackChoice changes while its message boxes are open.
PerTrack<bool> Chosen(const PlateauState& state) {
    return {state.TrackChoice[1] != 0, state.TrackChoice[2] != 0};
}

void MarkWorkingPointRow(PlateauSession& session, int track) {
    const float hv = session.program.settings.Hv[track];
    for (int row = 1; row <= kPlateauPoints; ++row) {
        // An exact float comparison: only an HV equal to a row's nominal voltage is marked. An HV
        // that falls between two rows colours nothing.
        if (static_cast<float>(NominalHv(session.program, row)) == hv) {
            session.sheet.SetCellBack(row, 1, WorkingPointRowColor(track));
            session.sheet.SetCellBack(row, PlateauTable::CountsColumn(track),
                                      WorkingPointRowColor(track));
        }
    }
}

// The file commands begin alike: no cursors, the caption, the file dialog.
QString ChoosePlateauFile(PlateauSession& session, bool save) {
    session.sheet.DisableCursors();
    session.sheet.HideCursorStrips();
    session.sheet.SetCaption(u"Nastavení VN"_s);
    Program& program = session.program;
    const QString folder = program.Home.filePath(u"PLT"_s);
    return save
               ? program.Op.ChooseFileToSave(u"Uložení hodnot napěťové charakteristiky detektoru"_s,
                                             folder, PlateauFilter(), QString())
               : program.Op.ChooseFileToOpen(u"Načtení hodnot napěťové charakteristiky detektoru"_s,
                                             folder, PlateauFilter(), QString());
}

}  // namespace

void AnalyseTrack(PlateauSession& session, int track) {
    Program& program = session.program;
    const PlateauAnalysis analysis = Analyza_NEW(program, session.state, session.sheet, track);
    // A result of 0 means that no working point was found; the track then keeps the HV it had.
    if (analysis.WorkingPointHv > 0) {
        program.settings.Hv[track] = static_cast<float>(analysis.WorkingPointHv);
    }
    // Tests the setting, not the analysis: a track that still has an HV from before is saved and
    // marked even when this analysis found nothing.
    if (program.settings.Hv[track] > 0.0f) {
        SaveSettings(program);
        MarkWorkingPointRow(session, track);
    }
}

void AnalysePlateauCommand(PlateauSession& session) {
    session.sheet.DisableCursors();
    session.frame.ChooseTracks();
    const PerTrack<bool> chosen = Chosen(session.state);
    for (const int track : {1, 2}) {
        if (chosen[track]) {
            AnalyseTrack(session, track);
        }
    }
}

void SetWorkingPointCommand(PlateauSession& session) {
    Program& program = session.program;
    session.frame.ChooseTracks();
    const PerTrack<bool> chosen = Chosen(session.state);
    for (const int track : {1, 2}) {
        if (!chosen[track]) {
            continue;
        }
        const EtalonActivity activity = EtalonActivityToday(program, track);
        // An unreadable date is reported but does not end the command: the activity then counts as
        // undecayed and is used as it is.
        if (!activity.dateRead) {
            program.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                                   u"Údaj data a času nelze přečíst"_s);
        }
        // The negated comparison also refuses a NaN, which a plain <= 0 would let through to the
        // division below. The return ends the whole command, so track 2 is not reached once track
        // 1 is refused.
        if (!(activity.kBq > 0.0f)) {
            program.Op.ShowMessage(MessageIcon::Error,
                                   track == 1 ? u"Trasa č. 1"_s : u"Trasa č.2"_s,
                                   u"Aktivita etalonu neni zadána !"_s);
            return;
        }
        // The counting time is a divisor below, so it must be at least 1.
        if (program.MeasureTime < 1) {
            program.MeasureTime = 1;
        }
        const float hv = program.settings.Hv[track];
        // Counts on the plateau line at this HV, per second and per decay. With slope 0.5,
        // intercept 1000 and HV 1000 the line gives 1500 counts; over 10 s that is 150 per second,
        // and with 30 kBq, or 30000 Bq, the efficiency is 0.005.
        const float efficiency =
            (session.state.PlateauSlope[track] * hv + session.state.PlateauIntercept[track]) /
            static_cast<float>(program.MeasureTime) / (activity.kBq * 1000.0f);
        const QString efficiencyText = FormatNumber(efficiency, u"##0.0000");
        const QString text =
            track == 1 ? u"Chcete zapsat pro trasu č.1 \rVN = "_s + GeneralText(hv) +
                             u" [V] \rÚčinnost´= "_s + efficiencyText + u" [1/(Bq.s)]  ?"_s
                       : u"Chcete zapsat pro trasu č.2 \rVN = "_s + GeneralText(hv) +
                             u" [V] \rÚčinnost = "_s + efficiencyText + u" [1/(Bq.s)]  ?"_s;
        if (program.Op.AskYesNo(MessageIcon::Question,
                                track == 1 ? u"VN pro trasu č.1"_s : u"VN pro trasu č.2"_s, text,
                                true)) {
            // Passes on the text the operator has just confirmed, so the efficiency handed over is
            // the one rounded to four decimals.
            HandOverWorkingPoint(program, {track, hv, efficiencyText, std::nullopt, std::nullopt});
        }
    }
}

void NewPlateauCommand(PlateauSession& session) {
    session.sheet.DisableCursors();
    session.sheet.HideCursorStrips();
    ClearPlateau(session.program, session.state, session.sheet, 1);
    ClearPlateau(session.program, session.state, session.sheet, 2);
}

void SavePlateauCommand(PlateauSession& session) {
    const QString path = ChoosePlateauFile(session, true);
    if (path.isEmpty()) {
        return;
    }
    Program& program = session.program;
    if (QFileInfo::exists(path) &&
        !program.Op.AskYesNo(MessageIcon::Question, u"Pozor ..."_s,
                             u"Soubor s tímto jménem již existuje. Chcete jej přepsat ?"_s, true)) {
        return;
    }
    PlateauFileIo(program, session.state, session.sheet, path, kPlateauSave);
}

void LoadPlateauCommand(PlateauSession& session) {
    const QString path = ChoosePlateauFile(session, false);
    if (path.isEmpty()) {
        return;
    }
    // Clearing waits for a chosen path, so cancelling the dialog keeps the present plateau. It
    // comes before the reading, so a file that then fails to load does not bring the old plateau
    // back.
    ClearPlateau(session.program, session.state, session.sheet, 1);
    ClearPlateau(session.program, session.state, session.sheet, 2);
    // The path joins the caption only after a complete load; otherwise the plain caption set by
    // ChoosePlateauFile stays.
    if (PlateauFileIo(session.program, session.state, session.sheet, path, kPlateauLoad)) {
        session.sheet.SetCaption(u"Nastavení VN "_s + u"[ "_s + path + u" ]"_s);
    }
}

}  // namespace kaven

/*
 * Moves spectrum counts between the program's spectrum set, files in DATA and the spectrum
 * windows. Each path ends its file work or transfer first, then splits RawSpectra into the
 * per-track spectra, and draws only after that, because the windows are drawn from the split
 * spectra. A refused or failed file operation is reported but does not stop the split or the
 * drawing, which go on with the counts then in memory.
 */
#include "spectra/SpectrumShow.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "spectra/SpectrumDisplay.h"
#include "spectra/SpectrumFile.h"
#include "spectra/SpectrumSplit.h"
#include "spectra/SpectrumTargets.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// The description of the row the run stands on; empty for no such row.
QString RowDescription(const Program& program, int track) {
    const RunTable& table = program.Tables[track];
    const int row = program.RunPosition[track];
    return table.HasRow(row) ? table.Cell(row, Description) : QString();
}

}  // namespace

QString SpectrumRowFileName(const QString& description, int track) {
    if (description.isEmpty()) {
        return track == 1 ? u"NONAME.sp1"_s : u"NONAME.sp2"_s;
    }
    QString name = description;
    // The colon is replaced as well as the separators, because Windows gives it a meaning of its
    // own in paths: "Co/60:a" becomes "Co_60_a".
    for (QChar& c : name) {
        if (c == u'/' || c == u'\\' || c == u':') {
            c = u'_';
        }
    }
    return name;
}

void SaveSpectrumRow(Program& program, int track) {
    const QString name = SpectrumRowFileName(RowDescription(program, track), track);
    const QString path = program.Home.filePath(u"DATA/"_s + name);
    // Checked before the START too; what appeared under that name since is
    // not replaced either.
    if (const auto problem = NotASpectrumFile(path)) {
        program.Op.ShowMessage(MessageIcon::Error, QString(),
                               u"Chyba při práci se souborem spekter - soubor %1 nelze přepsat (%2)"_s
                                   .arg(QDir::toNativeSeparators(path), *problem));
    } else {
        SpectrumFileIo(program, 0, path);
    }
    // Runs even when the file was refused or not written, so the measured counts still reach the
    // per-track spectra.
    SplitRawSpectra(program.Spectrum);
}

void FinishSpectrumRow(Program& program, SpectrumDisplay& display, int track) {
    SaveSpectrumRow(program, track);
    // This hides the window, so ShowWindow has to come after it.
    display.LayOverTrackWindow(track);
    display.Draw(track);
    display.SetWindowCaption(track, RowDescription(program, track));
    display.ShowWindow(track);
}

void LoadSpectrumFile(Program& program, SpectrumDisplay& display) {
    const QString path = program.Op.ChooseFileToOpen(
        u"Načtení spektra"_s, program.HomeFile(u"DATA"_s),
        u"Spektra (*.sp*)|*.sp*|Všechny soubory (*.*)|*.*"_s, QString());
    if (path.isEmpty()) {
        return;
    }
    // After a read that stops early the set is mixed: with 101 numbers taken, the time and raw
    // counts 1..100 are new and 101..512 are the earlier ones.
    SpectrumFileIo(program, 1, path);
    SplitRawSpectra(program.Spectrum);
    const QString shown = QDir::toNativeSeparators(path);
    const auto drawTrack = [&](int track) {
        display.Draw(track);
        display.ShowWindow(track);
        display.SetWindowCaption(track, shown);
    };
    // Only the choice of windows depends on the last character; the read and the split above
    // already covered both tracks.
    if (path.endsWith(u'2')) {
        drawTrack(2);
    } else if (path.endsWith(u'1')) {
        drawTrack(1);
    } else {
        drawTrack(2);
        drawTrack(1);
    }
    display.TileWindows();
    program.Op.SetCaption(u"KAVEN  ["_s + shown.toUpper() + u']');
}

void ShowTransferredSpectra(Program& program, SpectrumDisplay& display) {
    SplitRawSpectra(program.Spectrum);
    for (const int track : {2, 1}) {
        display.Draw(track);
        display.ShowWindow(track);
    }
    display.TileWindows();
}

}  // namespace kaven

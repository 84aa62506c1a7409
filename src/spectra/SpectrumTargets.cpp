/*
 * Guards existing files against being replaced by a spectrum. RefuseSpectrumTargets works out each
 * track's path with PlannedSpectrumFile, tests it with NotASpectrumFile and against the results
 * file, and then compares the two paths with each other. The first conflict is reported and ends
 * the check. Nothing is written or changed here, and SaveSpectrumRow repeats the NotASpectrumFile
 * test when the counts are in.
 */
#include "spectra/SpectrumTargets.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "spectra/SpectrumFile.h"
#include "spectra/SpectrumShow.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// Far more than a spectrum file of 513 numbers can take.
constexpr qint64 kSpectrumFileLimit = 1024 * 1024;

bool SamePath(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    // Qt can compare the files themselves only when both exist. A planned file often does not
    // exist yet, so otherwise the cleaned absolute paths are compared as text, and
    // "DATA/../DATA/a.sp1" still equals "DATA/a.sp1".
    if (first.exists() && second.exists()) {
        return first == second;
    }
#ifdef Q_OS_WIN
    constexpr auto sensitivity = Qt::CaseInsensitive;
#else
    constexpr auto sensitivity = Qt::CaseSensitive;
#endif
    return QDir::cleanPath(first.absoluteFilePath())
               .compare(QDir::cleanPath(second.absoluteFilePath()), sensitivity) == 0;
}

}  // namespace

std::optional<QString> NotASpectrumFile(const QString& path) {
    const QFileInfo info(path);
    // A link whose target is missing does not count as existing, so it is asked for separately and
    // not taken for a free name.
    if (!info.exists() && !info.isSymLink()) {
        return std::nullopt;
    }
    if (auto refused = NotARegularFile(path)) {
        return refused;
    }
    const FileContent content = ReadWholeFile(path, kSpectrumFileLimit);
    if (!content.ok) {
        return content.error;
    }
    // The error is empty only when all 513 numbers were taken, so a spectrum file cut off after
    // 400 numbers is refused too.
    if (const QString error = ParseSpectrumFile(content.bytes).error; !error.isEmpty()) {
        return u"soubor není soubor spektra: %1"_s.arg(error);
    }
    return std::nullopt;
}

QString PlannedSpectrumFile(const Program& program, int track) {
    const RunTable& table = program.Tables[track];
    const int row = program.RunPosition[track];
    if (!table.HasRow(row) || table.Cell(row, Code) != RowKind::Spectrum) {
        return QString();
    }
    QString description = table.Cell(row, Description);
    if (description.isEmpty()) {
        // As the START names it: the results file's name with the track's ending.
        description = QFileInfo(program.ResultsFilePath).fileName();
        // The ending is matched in any case: for track 1 "run7.rad" gives "run7.sp1", while
        // "run7.txt" keeps its ending and gives "run7.txt.sp1".
        if (description.toUpper().endsWith(u".RAD"_s)) {
            description.chop(4);
        }
        description += track == 1 ? u".sp1"_s : u".sp2"_s;
    }
    // Has to build the path just as SaveSpectrumRow does, or the check would look at a different
    // file from the one written.
    return program.Home.filePath(u"DATA/"_s + SpectrumRowFileName(description, track));
}

bool RefuseSpectrumTargets(Program& program) {
    PerTrack<QString> planned;
    for (int track = 1; track <= 2; ++track) {
        planned[track] = PlannedSpectrumFile(program, track);
        if (planned[track].isEmpty()) {
            continue;
        }
        const QString shown = QDir::toNativeSeparators(planned[track]);
        // The results file is compared separately below because it may not exist yet, and a free
        // path raises no objection here.
        std::optional<QString> problem = NotASpectrumFile(planned[track]);
        if (!problem && !program.ResultsFilePath.isEmpty() &&
            SamePath(planned[track], program.ResultsFilePath)) {
            problem = u"je to soubor výsledků této série"_s;
        }
        if (problem) {
            program.Op.ShowMessage(
                MessageIcon::Error, u"Chyba"_s,
                u"Spektrum řádku SPE (trasa č. %1, řádek č. %2) by se uložilo do souboru %3, "
                "ten však nelze přepsat (%4). START neproběhl a soubor zůstal beze změny.\r"
                "Zadejte řádku v poli Popis jiné jméno souboru."_s.arg(
                    FormatNumber(track, u"0"), FormatNumber(program.RunPosition[track], u"0"),
                    shown, *problem));
            return true;
        }
    }
    // Two rows both described "Co60" pass the loop when that file is free. The later save would
    // not catch the clash either, since the first spectrum written there reads as a valid spectrum
    // file.
    if (!planned[1].isEmpty() && !planned[2].isEmpty() && SamePath(planned[1], planned[2])) {
        program.Op.ShowMessage(
            MessageIcon::Error, u"Chyba"_s,
            u"Řádky SPE obou tras (trasa č. 1, řádek č. %1 a trasa č. 2, řádek č. %2) by uložily "
            "spektrum do stejného souboru %3 a druhé spektrum by přepsalo první. START "
            "neproběhl.\rZadejte řádkům v poli Popis různá jména souborů."_s.arg(
                FormatNumber(program.RunPosition[1], u"0"),
                FormatNumber(program.RunPosition[2], u"0"), QDir::toNativeSeparators(planned[1])));
        return true;
    }
    return false;
}

}  // namespace kaven

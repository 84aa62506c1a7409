/*
 * Prints the chamber register and single history files as TAB-separated lines. Both commands write
 * their data to standard output and report trouble through the program's operator, which turns it
 * into text on standard error and, for the register, into the exit code.
 */
#include "ChambersCommand.h"

#include "CliOperator.h"
#include "CommandLine.h"
#include "app/Program.h"
#include "base/NumberFormat.h"
#include "chambers/ChamberFile.h"
#include "chambers/HistoryFile.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace kaven {

QString ChamberLine(const ChamberRecord& chamber) {
    return QStringList{chamber.Name, ShortestText(chamber.BackgroundCounts),
                       ShortestText(chamber.Efficiency), chamber.DeterminationDate,
                       ShortestText(chamber.BackgroundTime)}
        .join(u'\t');
}

int RunChambersCommand(Program& program) {
    LoadChamberList(program, false);
    for (const ChamberRecord& chamber : std::as_const(program.Chambers)) {
        PrintOutputLine(ChamberLine(chamber));
    }
    // Loading reports its trouble only through the operator here, so the exit code comes from the
    // operator's flag. The cast requires a program built with a CliOperator, as CliProgram does.
    return static_cast<CliOperator&>(program.Op).ErrorReported() ? kExitError : kExitOk;
}

int RunHistoryCommand(Program& program, const QStringList& arguments) {
    if (arguments.size() != 1) {
        return kExitBadUsage;
    }
    const QString& path = arguments[0];
    // The file name's ending alone picks the reader and the columns, in either case of letters;
    // another ending counts as bad usage.
    const bool efficiency = path.endsWith(u".UCI"_s, Qt::CaseInsensitive);
    const bool background = path.endsWith(u".POZ"_s, Qt::CaseInsensitive);
    if (!efficiency && !background) {
        return kExitBadUsage;
    }
    if (!QFile::exists(path)) {
        program.Op.ShowMessage(MessageIcon::Warning, u"Chyba"_s,
                               u"Soubor "_s + path + u" nelze načíst !"_s);
        return kExitError;
    }
    const HistoryRead read = efficiency ? ReadEfficiencyHistory(path) : ReadBackgroundHistory(path);
    for (const HistoryEntry& entry : read.entries) {
        QStringList fields{entry.Date, ShortestText(entry.Value)};
        if (background) {
            fields << ShortestText(entry.Stored) << ShortestText(entry.Time);
        }
        PrintOutputLine(fields.join(u'\t'));
    }
    // Entries that were read before the error have already been printed, so output can be partial
    // when the exit code is kExitError.
    if (!read.error.isEmpty()) {
        program.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s, read.error);
        return kExitError;
    }
    return kExitOk;
}

}  // namespace kaven

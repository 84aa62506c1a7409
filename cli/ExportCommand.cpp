/*
 * Turns a results file into CSV, with characteristic limits added on request. The options are
 * taken out of the word list first, so that what remains must be exactly input, "-o" and output.
 * Settings are loaded before the results, and the limits are built from them and the gamma.
 */
#include "ExportCommand.h"

#include "CliOperator.h"
#include "CommandLine.h"
#include "Iso11929Command.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "runs/ResultsFile.h"
#include "runs/TablesCsv.h"

using namespace Qt::StringLiterals;

namespace kaven {

int RunExportCommand(Program& program, const QStringList& options) {
    QStringList arguments = options;
    const bool withLimits = arguments.removeAll(u"--iso11929"_s) > 0;
    // Noted before TakeGammaOption removes the words: afterwards a given 0.05 looks like the
    // default, and --gamma without --iso11929 could not be refused.
    const bool gammaGiven = arguments.contains(u"--gamma"_s);
    const auto gamma = TakeGammaOption(arguments);
    if (arguments.size() != 3 || arguments[1] != u"-o" || !gamma || (gammaGiven && !withLimits)) {
        return kExitBadUsage;
    }
    LoadSettings(program);
    if (!LoadResultsFile(program, arguments[0])) {
        return kExitError;
    }
    std::optional<CsvLimits> limits;
    if (withLimits) {
        limits.emplace(CsvLimits{program.settings, *gamma});
    }
    // A value returned here is the reason the write failed; an empty optional means success.
    if (const auto reason = WriteFileAtomically(
            arguments[2], TablesAsCsv(program.Tables, CsvDecimalPoint(), limits))) {
        program.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                               u"Došlo k chybě při čtení/zápisu souboru "_s + arguments[2] +
                                   u"\r("_s + *reason + u')');
        return kExitError;
    }
    return static_cast<CliOperator&>(program.Op).ErrorReported() ? kExitError : kExitOk;
}

}  // namespace kaven

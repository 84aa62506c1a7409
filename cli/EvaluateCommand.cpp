/*
 * Loads the settings and a results file, evaluates both tables and saves them, stopping at the
 * first file that cannot be loaded or saved.
 */
#include "EvaluateCommand.h"

#include "CliOperator.h"
#include "CommandLine.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "evaluation/TableEvaluation.h"
#include "runs/ResultsFile.h"

using namespace Qt::StringLiterals;

namespace kaven {

int RunEvaluateCommand(Program& program, const QStringList& arguments) {
    const bool toInput = arguments.size() == 1;
    const bool toOutput = arguments.size() == 3 && arguments[1] == u"-o";
    if (!toInput && !toOutput) {
        return kExitBadUsage;
    }
    LoadSettings(program);
    if (!LoadResultsFile(program, arguments[0])) {
        return kExitError;
    }
    EvaluateTables(program);
    if (!SaveResultsFile(program, toOutput ? arguments[2] : arguments[0])) {
        return kExitError;
    }
    // A warning during evaluation does not prevent the save, but it still makes the exit code
    // kExitError.
    return static_cast<CliOperator&>(program.Op).ErrorReported() ? kExitError : kExitOk;
}

}  // namespace kaven

/*
 * Computes the characteristic limits of water-sample rows and prints them as key=value lines.
 * RunIso11929Command takes the gamma out of the words, loads settings and results, then passes
 * each row of both tables to LimitsLine. A row that fails yields an error line and the run goes
 * on; the failure shows only in the exit code.
 */
#include "Iso11929Command.h"

#include "CliOperator.h"
#include "CommandLine.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "base/NumberFormat.h"
#include "evaluation/CharacteristicLimits.h"
#include "runs/ResultsFile.h"

using namespace Qt::StringLiterals;

namespace kaven {

QString LimitsLine(const RunTable& table, int track, int row, const Settings& settings,
                   double gamma) {
    // The empty string tells the caller to print nothing for this row.
    if (table.Cell(row, Code) != RowKind::Sample) {
        return QString();
    }
    QString line = u"track="_s + FormatNumber(track, u"0") + u" row="_s + FormatNumber(row, u"0");
    const LimitsResult result = CharacteristicLimitsOfRow(table, row, settings, gamma);
    if (!result.limits) {
        return line + u" error="_s + result.error;
    }
    const CharacteristicLimits& l = *result.limits;
    const std::pair<const char16_t*, std::optional<double>> values[] = {
        {u"y", l.y},
        {u"u_y", l.uncertainty},
        {u"decision_threshold", l.decisionThreshold},
        {u"detection_limit", l.detectionLimit},
        {u"best_estimate", l.bestEstimate},
        {u"u_best_estimate", l.bestUncertainty},
        {u"lower_limit", l.lowerLimit},
        {u"upper_limit", l.upperLimit},
    };
    for (const auto& [key, value] : values) {
        // A limit without a value still keeps its key, as "detection_limit=none", so each
        // evaluated row has the same fields in the same order.
        line += u' ' + QString::fromUtf16(key) + u'=' +
                (value ? SignificantText(*value, 5) : u"none"_s);
    }
    return line + (l.effect ? u" effect=yes"_s : u" effect=no"_s);
}

std::optional<double> TakeGammaOption(QStringList& arguments) {
    const qsizetype at = arguments.indexOf(u"--gamma"_s);
    if (at < 0) {
        return 0.05;
    }
    if (at + 1 >= arguments.size()) {
        return std::nullopt;
    }
    bool ok = false;
    const double gamma = arguments[at + 1].toDouble(&ok);
    // Only the first --gamma and its value are removed. A second one stays in the list, and the
    // callers' word count then refuses the command line.
    arguments.remove(at, 2);
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!ok || !(gamma > 0 && gamma < 1)) {
        return std::nullopt;
    }
    return gamma;
}

int RunIso11929Command(Program& program, const QStringList& arguments) {
    QStringList rest = arguments;
    const auto gamma = TakeGammaOption(rest);
    if (!gamma || rest.size() != 1) {
        return kExitBadUsage;
    }
    LoadSettings(program);
    if (!LoadResultsFile(program, rest[0])) {
        return kExitError;
    }
    bool failed = false;
    for (int track = 1; track <= 2; ++track) {
        const RunTable& table = program.Tables[track];
        for (int row = 1; row <= table.RowCount(); ++row) {
            const QString line = LimitsLine(table, track, row, program.settings, *gamma);
            if (!line.isEmpty()) {
                // The failure is recognised by the " error=" that LimitsLine writes, so that key
                // must stay the same in both places.
                failed = failed || line.contains(u" error="_s);
                PrintOutputLine(line);
            }
        }
    }
    return failed || static_cast<CliOperator&>(program.Op).ErrorReported() ? kExitError : kExitOk;
}

}  // namespace kaven

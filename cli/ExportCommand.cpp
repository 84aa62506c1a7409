/*
 * Writes both tracks' tables to one CSV file, on request with the ISO 11929 limits beside each
 * row. RunExportCommand checks the options, loads settings and results, and hands the tables to
 * TablesAsCsv, which passes every cell through CsvField. The decimal point chosen there also fixes
 * the field separator, so the two cannot collide.
 */
#include "ExportCommand.h"

#include "CliOperator.h"
#include "CommandLine.h"
#include "Iso11929Command.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "evaluation/CharacteristicLimits.h"
#include "runs/ResultsFile.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

QString CsvField(const QString& cell, QChar separator, QChar decimalPoint) {
    static const QRegularExpression number(
        uR"(^\s*[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)?\s*$)"_s);
    QString text = cell;
    // Numbers are trimmed and given the chosen decimal point, so "0,0421" becomes "0.0421" with a
    // point. "1800/3" is no number and stays as it is.
    if (number.match(cell).hasMatch()) {
        text = cell.trimmed();
        text.replace(u'.', decimalPoint);
        text.replace(u',', decimalPoint);
    } else if (!text.isEmpty() &&
               (text[0] == u'=' || text[0] == u'+' || text[0] == u'-' || text[0] == u'@')) {
        // Spreadsheets take text that begins with one of these signs for a formula; the apostrophe
        // keeps it text. "-1,5" matched as a number above and gets none.
        text.prepend(u'\'');
    }
    // Runs after the decimal point is replaced, since that can decide whether the field holds the
    // separator.
    if (text.contains(separator) || text.contains(u'"') || text.contains(u'\r') ||
        text.contains(u'\n')) {
        text.replace(u"\""_s, u"\"\""_s);
        text = u'"' + text + u'"';
    }
    return text;
}

const QStringList kLimitsHeaders = {
    u"y [Bq/l]"_s,       u"u(y) [Bq/l]"_s,  u"y* [Bq/l]"_s,  u"y# [Bq/l]"_s,
    u"ŷ [Bq/l]"_s,       u"u(ŷ) [Bq/l]"_s,  u"y◁ [Bq/l]"_s,  u"y▷ [Bq/l]"_s,
    u"efekt"_s,          u"ISO 11929"_s,
};

// The limits columns of one row: empty for a row that is not a water sample.
QStringList LimitsFields(const RunTable& table, int row, const CsvLimits& limits) {
    if (row == 0) {
        return kLimitsHeaders;
    }
    // Every row gets as many fields as there are headers, filled or not, so the columns stay
    // aligned.
    QStringList fields;
    for (qsizetype i = 0; i < kLimitsHeaders.size(); ++i) {
        fields.append(QString());
    }
    if (table.Cell(row, Code) != RowKind::Sample) {
        return fields;
    }
    const LimitsResult result =
        CharacteristicLimitsOfRow(table, row, limits.settings, limits.gamma);
    if (!result.limits) {
        // The reason goes into the last column, "ISO 11929", which stays empty when the limits
        // could be computed.
        fields.back() = result.error;
        return fields;
    }
    const CharacteristicLimits& l = *result.limits;
    // The order must follow the first eight headers; the effect then takes index 8.
    const double values[] = {l.y,           l.uncertainty,     l.decisionThreshold,
                             l.detectionLimit, l.bestEstimate, l.bestUncertainty,
                             l.lowerLimit,  l.upperLimit};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        fields[static_cast<qsizetype>(i)] = SignificantText(values[i], 5);
    }
    fields[8] = l.effect ? u"ano"_s : u"ne"_s;
    return fields;
}

}  // namespace

QByteArray TablesAsCsv(const PerTrack<RunTable>& tables, QChar decimalPoint,
                       const std::optional<CsvLimits>& limits) {
    // With a decimal comma the fields are parted by semicolons, so "1,5" needs no quotes.
    const QChar separator = decimalPoint == u',' ? u';' : u',';
    QList<QByteArray> lines;
    for (int track = 1; track <= 2; ++track) {
        if (track == 2) {
            lines.append(QByteArray());
        }
        lines.append((u"TRASA "_s + FormatNumber(track, u"0")).toUtf8());
        const RunTable& table = tables[track];
        // Row 0 holds the headings, hence the count from 0 through RowCount().
        for (int row = 0; row <= table.RowCount(); ++row) {
            QStringList fields;
            for (int column = 0; column < RunTable::kColumns; ++column) {
                fields.append(CsvField(table.Cell(row, column), separator, decimalPoint));
            }
            if (limits) {
                for (const QString& field : LimitsFields(table, row, *limits)) {
                    fields.append(CsvField(field, separator, decimalPoint));
                }
            }
            lines.append(fields.join(separator).toUtf8());
        }
    }
    // The three bytes are the UTF-8 byte order mark, by which spreadsheets recognise the encoding
    // of the accented text.
    return "\xEF\xBB\xBF" + JoinCrLf(lines);
}

int RunExportCommand(Program& program, const QStringList& options) {
    QStringList arguments = options;
    const bool withLimits = arguments.removeAll(u"--iso11929"_s) > 0;
    // Asked before TakeGammaOption, which takes the option out of the list; the three words
    // checked below are input, "-o" and output. --gamma without --iso11929 is bad usage.
    const bool gammaGiven = arguments.contains(u"--gamma"_s);
    const auto gamma = TakeGammaOption(arguments);
    if (arguments.size() != 3 || arguments[1] != u"-o" || !gamma || (gammaGiven && !withLimits)) {
        return kExitBadUsage;
    }
    LoadSettings(program);
    if (!LoadResultsFile(program, arguments[0])) {
        return kExitError;
    }
    const QString decimalPoint = DecimalSeparator();
    std::optional<CsvLimits> limits;
    if (withLimits) {
        limits.emplace(CsvLimits{program.settings, *gamma});
    }
    if (const auto reason = WriteFileAtomically(
            arguments[2], TablesAsCsv(program.Tables,
                                      decimalPoint.isEmpty() ? u'.' : decimalPoint[0], limits))) {
        program.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                               u"Došlo k chybě při čtení/zápisu souboru "_s + arguments[2] +
                                   u"\r("_s + *reason + u')');
        return kExitError;
    }
    return static_cast<CliOperator&>(program.Op).ErrorReported() ? kExitError : kExitOk;
}

}  // namespace kaven

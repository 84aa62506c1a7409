#include "ExportCommand.h"

#include "CliOperator.h"
#include "CommandLine.h"
#include "app/Program.h"
#include "app/SettingsFile.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "runs/ResultsFile.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

QString CsvField(const QString& cell, QChar separator, QChar decimalPoint) {
    static const QRegularExpression number(
        uR"(^\s*[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)?\s*$)"_s);
    QString text = cell;
    if (number.match(cell).hasMatch()) {
        text = cell.trimmed();
        text.replace(u'.', decimalPoint);
        text.replace(u',', decimalPoint);
    } else if (!text.isEmpty() &&
               (text[0] == u'=' || text[0] == u'+' || text[0] == u'-' || text[0] == u'@')) {
        text.prepend(u'\'');
    }
    if (text.contains(separator) || text.contains(u'"') || text.contains(u'\r') ||
        text.contains(u'\n')) {
        text.replace(u"\""_s, u"\"\""_s);
        text = u'"' + text + u'"';
    }
    return text;
}

}  // namespace

QByteArray TablesAsCsv(const PerTrack<RunTable>& tables, QChar decimalPoint) {
    const QChar separator = decimalPoint == u',' ? u';' : u',';
    QList<QByteArray> lines;
    for (int track = 1; track <= 2; ++track) {
        if (track == 2) {
            lines.append(QByteArray());
        }
        lines.append((u"TRASA "_s + FormatNumber(track, u"0")).toUtf8());
        const RunTable& table = tables[track];
        for (int row = 0; row <= table.RowCount(); ++row) {
            QStringList fields;
            for (int column = 0; column < RunTable::kColumns; ++column) {
                fields.append(CsvField(table.Cell(row, column), separator, decimalPoint));
            }
            lines.append(fields.join(separator).toUtf8());
        }
    }
    return "\xEF\xBB\xBF" + JoinCrLf(lines);
}

int RunExportCommand(Program& program, const QStringList& arguments) {
    if (arguments.size() != 3 || arguments[1] != u"-o") {
        return kExitBadUsage;
    }
    LoadSettings(program);
    if (!LoadResultsFile(program, arguments[0])) {
        return kExitError;
    }
    const QString decimalPoint = DecimalSeparator();
    if (const auto reason = WriteFileAtomically(
            arguments[2],
            TablesAsCsv(program.Tables, decimalPoint.isEmpty() ? u'.' : decimalPoint[0]))) {
        program.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                               u"Došlo k chybě při čtení/zápisu souboru "_s + arguments[2] +
                                   u"\r("_s + *reason + u')');
        return kExitError;
    }
    return static_cast<CliOperator&>(program.Op).ErrorReported() ? kExitError : kExitOk;
}

}  // namespace kaven

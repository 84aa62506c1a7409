/*
 * Turns the two run tables into CSV bytes and leads the operator through the export. Cells pass
 * one at a time through CsvField, which settles decimal separators, formula-like beginnings and
 * quoting, and the fields are then joined into lines. ExportTablesToCsv collects the answers first
 * and writes last, so giving up at the file choice or at the overwrite question leaves the disk as
 * it was. The decimal separator decides the field separator, so the two can never be the same
 * character.
 */
#include "runs/TablesCsv.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "evaluation/CharacteristicLimits.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

QString CsvField(const QString& cell, QChar separator, QChar decimalPoint) {
    // A number as the tables write it, with either separator.
    static const QRegularExpression number(
        uR"(^\s*[+-]?(\d+([.,]\d*)?|[.,]\d+)([eE][+-]?\d+)?\s*$)"_s);
    // A factor with its time ("0.46982 / 100.00") or counts over a time:
    // both numbers take the separator of the export's other numbers.
    static const QRegularExpression pair(
        uR"(^\s*[+-]?(\d+([.,]\d*)?|[.,]\d+)\s*/\s*[+-]?(\d+([.,]\d*)?|[.,]\d+)\s*$)"_s);
    QString text = cell;
    if (number.match(cell).hasMatch()) {
        text = cell.trimmed();
        text.replace(u'.', decimalPoint);
        text.replace(u',', decimalPoint);
    } else if (pair.match(cell).hasMatch()) {
        text.replace(u'.', decimalPoint);
        text.replace(u',', decimalPoint);
    } else if (!text.isEmpty() &&
               (text[0] == u'=' || text[0] == u'+' || text[0] == u'-' || text[0] == u'@')) {
        text.prepend(u'\'');
    }
    if (text.contains(separator) || text.contains(u'"') || text.contains(u'\r') ||
        text.contains(u'\n')) {
        // Inner quotes are doubled before the outer pair is added; the other order would double
        // the outer ones too.
        text.replace(u"\""_s, u"\"\""_s);
        text = u'"' + text + u'"';
    }
    return text;
}

// The order is shared with LimitsFields, which fills positions 0 to 7 from its values array, 8
// with the effect and the last with the error text.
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
    QStringList fields;
    // Gives the row its full set of columns, so a row without limits still lines up under the
    // headings.
    for (qsizetype i = 0; i < kLimitsHeaders.size(); ++i) {
        fields.append(QString());
    }
    if (table.Cell(row, Code) != RowKind::Sample) {
        return fields;
    }
    const LimitsResult result =
        CharacteristicLimitsOfRow(table, row, limits.settings, limits.gamma);
    if (!result.limits) {
        fields.back() = result.error;
        return fields;
    }
    const CharacteristicLimits& l = *result.limits;
    // A detection limit that does not exist leaves its cell empty.
    const std::optional<double> values[] = {l.y,           l.uncertainty,     l.decisionThreshold,
                                            l.detectionLimit, l.bestEstimate, l.bestUncertainty,
                                            l.lowerLimit,  l.upperLimit};
    for (std::size_t i = 0; i < std::size(values); ++i) {
        if (values[i]) {
            fields[static_cast<qsizetype>(i)] = SignificantText(*values[i], 5);
        }
    }
    fields[8] = l.effect ? u"ano"_s : u"ne"_s;
    return fields;
}

}  // namespace

QByteArray TablesAsCsv(const PerTrack<RunTable>& tables, QChar decimalPoint,
                       const std::optional<CsvLimits>& limits) {
    const QChar separator = decimalPoint == u',' ? u';' : u',';
    QList<QByteArray> lines;
    for (int track = 1; track <= 2; ++track) {
        if (track == 2) {
            lines.append(QByteArray());
        }
        lines.append((u"TRASA "_s + FormatNumber(track, u"0")).toUtf8());
        const RunTable& table = tables[track];
        // Row 0 is the heading row, so the loop includes RowCount itself: 3 rows give 4 lines.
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
    return "\xEF\xBB\xBF" + JoinCrLf(lines);
}

// Takes the first character of the locale's separator and falls back to a point when that text is
// empty.
QChar CsvDecimalPoint() {
    const QString decimalPoint = DecimalSeparator();
    return decimalPoint.isEmpty() ? u'.' : decimalPoint[0];
}

QString ExportTablesToCsv(Program& p) {
    // Only the last suffix is dropped: a.b.txt proposes a.b.csv. Without a results file the
    // proposal stays empty rather than a bare .csv.
    QString proposed = QFileInfo(p.ResultsFilePath).completeBaseName();
    if (!proposed.isEmpty()) {
        proposed += u".csv"_s;
    }
    const QString path =
        p.Op.ChooseFileToSave(u"Export do CSV"_s, p.HomeFile(u"DATA"_s),
                              u"tabulka CSV (*.csv)|*.csv|Všechny soubory (*.*)|*.*"_s, proposed);
    if (path.isEmpty()) {
        return {};
    }
    if (QFileInfo::exists(path) &&
        !p.Op.AskYesNo(MessageIcon::Question, u"Pozor ..."_s,
                       u"Soubor s tímto jménem již existuje. Chcete jej přepsat ?"_s, false)) {
        return {};
    }
    std::optional<CsvLimits> limits;
    if (p.Op.AskYesNo(MessageIcon::Question, u"Dotaz"_s,
                      u"Připojit ke vzorkům vody charakteristické limity podle ISO 11929 "
                      u"(deset sloupců navíc) ?"_s,
                      false)) {
        // CsvLimits holds a reference to the settings, so it is built in place; an optional of
        // such a struct cannot be assigned to.
        limits.emplace(CsvLimits{p.settings, 0.05});
    }
    if (const auto reason =
            WriteFileAtomically(path, TablesAsCsv(p.Tables, CsvDecimalPoint(), limits))) {
        p.Op.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                         u"Došlo k chybě při čtení/zápisu souboru "_s + path + u"\r("_s + *reason +
                             u')');
        return {};
    }
    p.Op.SetStatusText(u"Tabulky uloženy do "_s + QDir::toNativeSeparators(path));
    return path;
}

}  // namespace kaven

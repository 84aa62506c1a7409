/*
 * Converts the two run tables to and from the results file and guards files that could not be
 * loaded whole. The file is text: a layout mark, a row count, then for each track a header line
 * and its rows with TAB-separated fields. DecodeResultsFile only parses and records what was odd;
 * LoadResultsFile moves the result into the program and tells the operator. What the tables could
 * not take is noted in program.PartlyLoaded, and both save functions consult that list and refuse
 * to overwrite such a file. EncodeResultsFile writes the layout that the decoder reads back.
 */
#include "runs/ResultsFile.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/SaveFile.h"
#include "base/Cp1250.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "base/Rounding.h"
#include "base/TextNumbers.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kStoredColumns = RunTable::kColumns - 1;  // columns 1..25
constexpr qint64 kFileLimit = 16 * 1024 * 1024;
// The bound keeps the conversion to an integer defined and leaves room for sums such as 2 * n + 2
// in the decoder.
constexpr qint64 kRowLimit = 1'000'000'000;

// The fields of a table line laid into columns 1..25. A line without any TAB
// has no fields; the text after the last TAB counts as a field when the
// line's final TAB is missing. `extra` tells whether any text lies beyond
// column 25.
QStringList ColumnsOfLine(const QString& line, bool currentLayout, bool* extra = nullptr) {
    QStringList columns(kStoredColumns);
    if (!line.contains(u'\t')) {
        return columns;
    }
    const QStringList fields = line.split(u'\t');
    columns[0] = fields[0];
    // `k` counts fields from 1. In the older layout field 1 is column 1 but field 2 is column 3,
    // so column 2 stays empty. The empty text after a line's final TAB falls on column 26 in
    // either layout and is not reported as extra.
    for (qsizetype k = 2; k <= fields.size(); ++k) {
        const qsizetype column = currentLayout ? k : k + 1;
        if (column > kStoredColumns) {
            if (extra != nullptr && !fields[k - 1].isEmpty()) {
                *extra = true;
            }
            continue;
        }
        columns[column - 1] = fields[k - 1];
    }
    return columns;
}

// Lines ended by a lone CR, as some editors and older systems write them.
bool HasLoneCrLineEnds(const QByteArray& bytes) {
    // A single LF anywhere makes this false, so a file with mixed line ends goes through
    // SplitLines.
    return bytes.contains('\r') && !bytes.contains('\n');
}

QList<QByteArray> SplitAtCr(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\r');
    // The CR that ends the last line is no line of its own: "a\rb\r" gives two lines, not three.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// Reads the count leniently: text without a number counts as 0, and a negative number passes
// through for the caller to deal with.
qint64 RowCountOfLine(const QString& line) {
    const double n = RoundHalfEven(LeadingNumber(line));
    if (std::isnan(n)) {
        return 0;
    }
    return static_cast<qint64>(
        std::clamp(n, static_cast<double>(-kRowLimit), static_cast<double>(kRowLimit)));
}

// Each TAB or line break in a cell becomes one space, as it would otherwise start a new field or
// row in the file and shift everything after it.
QString CellForFile(QString text) {
    for (QChar& c : text) {
        if (c == u'\t' || c == u'\r' || c == u'\n') {
            c = u' ';
        }
    }
    return text;
}

QString Caption(const QString& path) {
    return u"KAVEN  ["_s + path + u']';
}

void ShowFileError(Program& program, const QString& path, const QString& reason) {
    program.Op.ShowMessage(
        MessageIcon::Error, u"Chyba"_s,
        u"Došlo k chybě při čtení/zápisu souboru "_s + path + u"\r("_s + reason + u')');
}

void ShowDamaged(Program& program, const QString& path) {
    program.Op.ShowMessage(
        MessageIcon::Warning, u"Upozornění"_s,
        u"Soubor %1 je neúplný nebo poškozený, chybějící údaje zůstaly prázdné."_s.arg(path));
}

struct BusyPointer {
    // Busy lasts as long as the object, so the early returns in the load and save functions clear
    // it as well.
    explicit BusyPointer(Operator& op) : op_(op) { op_.SetBusy(true); }
    ~BusyPointer() { op_.SetBusy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
    Operator& op_;
};

}  // namespace

// Builds the reasons why saving over this file would lose data, joined by semicolons. An empty
// result means that the tables took everything; LoadResultsFile relies on that to decide whether
// the file is noted as partly loaded.
QString ResultsFileContent::leftOut() const {
    QStringList parts;
    if (tooManyRows()) {
        parts.append(
            u"tabulky z něj při načtení nepřevzaly řádky 21 až %1 obou tras (tabulky mají "
            "nejvýše 20 řádků)"_s.arg(FormatNumber(static_cast<double>(rowsInFile()), u"0")));
    }
    if (linesWithExtraFields > 0) {
        parts.append(
            u"tabulky z něj při načtení nepřevzaly údaje za posledním sloupcem N3 (řádků s "
            "nimi: %1)"_s.arg(FormatNumber(linesWithExtraFields, u"0")));
    }
    // Without a second header the rows cannot be counted per track, so this reason takes the place
    // of the one about the count.
    if (tracksUnclear) {
        parts.append(u"jeho řádky nešlo přiřadit k trasám (chybí záhlaví trasy 2)"_s);
    } else if (countDisagrees()) {
        parts.append(u"jeho řádek s počtem řádků neodpovídá řádkům souboru"_s);
    }
    if (charactersOutsideCodePage) {
        parts.append(u"obsahuje znaky, které kódování souborů programu nepojme"_s);
    }
    return parts.join(u"; "_s);
}

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// The text before the first TAB, or the whole line when it holds none.
QByteArray FirstField(const QByteArray& line) {
    const qsizetype tab = line.indexOf('\t');
    return tab < 0 ? line : line.left(tab);
}

// The first field of a header line: the first table line's, when that line
// is a header (no row kind), else the program's own.
QByteArray HeaderKey(const QList<QByteArray>& table) {
    const QByteArray first = table.isEmpty() ? QByteArray() : FirstField(table[0]);
    const QString kind = FromCp1250(first);
    // A first line that is already a data row, or empty, cannot serve as the pattern for finding
    // the second header.
    if (first.isEmpty() || kind == RowKind::Background || kind == RowKind::Sample ||
        kind == RowKind::Calibration || kind == RowKind::Spectrum || kind == RowKind::WorkingPointCheck) {
        return ToCp1250(u"Kód"_s);
    }
    return first;
}

// Whether the count line holds a whole number and nothing else.
bool IsWholeNumber(const QString& line) {
    const QString text = line.trimmed();
    if (text.isEmpty()) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isDigit() || (i == 0 && (text[i] == u'-' || text[i] == u'+')))) {
            return false;
        }
    }
    return text.size() > 1 || text[0].isDigit();
}

}  // namespace

// Parses in a fixed order: line ends, byte order mark, text encoding, count line, column layout,
// then the split into tracks. Each step relies on the ones before it. Oddities are recorded in the
// result instead of ending the parse, so the caller can load what there is and say what was wrong.
ResultsFileContent DecodeResultsFile(const QByteArray& bytes) {
    const bool loneCr = HasLoneCrLineEnds(bytes);
    QList<QByteArray> lines = loneCr ? SplitAtCr(bytes) : SplitLines(bytes);
    ResultsFileContent content;
    content.loneCrLineEnds = loneCr;
    // The mark has to go before the first line is compared with "NEW" further down.
    if (!lines.isEmpty() && lines[0].startsWith(kByteOrderMark)) {
        content.byteOrderMark = true;
        lines[0].remove(0, 3);
    }
    // An editor may leave empty lines after the last row; a row, even an
    // empty one, always holds its TABs.
    while (lines.size() > 2 && lines.last().isEmpty()) {
        lines.removeLast();
    }
    const QByteArray rest = bytes.mid(content.byteOrderMark ? 3 : 0);
    // The mark alone is not enough: bytes that are not valid UTF-8 turn into replacement
    // characters, encode back differently, and the file is then read as CP1250.
    const bool utf8 = content.byteOrderMark && QString::fromUtf8(rest).toUtf8() == rest;
    const auto text = [&](const QByteArray& line) {
        return utf8 ? QString::fromUtf8(line) : FromCp1250(line);
    };
    if (utf8) {
        const QString all = QString::fromUtf8(rest);
        // The same round trip through the program's code page shows whether saving could keep
        // every character.
        content.charactersOutsideCodePage = FromCp1250(ToCp1250(all)) != all;
    }
    // With fewer than two lines there is nothing to load. Each track still gets one empty row, and
    // LoadResultsFile turns the content down by this flag.
    content.hasRowCount = lines.size() >= 2;
    if (!content.hasRowCount) {
        for (int track = 1; track <= 2; ++track) {
            content.rows[track].append(QStringList(kStoredColumns));
        }
        return content;
    }
    // Line 2 holding TABs is a table line: the count line is missing.
    const bool countMissing = lines[1].contains('\t');
    content.rowCountLine = countMissing ? QString() : text(lines[1]);
    content.rowCountReadable = !countMissing && IsWholeNumber(content.rowCountLine);
    content.declaredRows = countMissing ? 0 : RowCountOfLine(content.rowCountLine);
    // From here index 0 is the header of track 1, whether or not the file has a count line.
    const QList<QByteArray> table = lines.mid(countMissing ? 1 : 2);
    // Rows of the current layout hold 25 TABs, those of the older one 24: a
    // first line other than "NEW" shifts the columns only when no line is
    // wider than the older layout.
    content.currentLayout = lines[0] == "NEW" ||
                            std::any_of(table.begin(), table.end(), [](const QByteArray& line) {
                                return line.count('\t') > kStoredColumns - 1;
                            });

    // The track-2 header is where the count puts it, or else the next line
    // that starts like the track-1 header.
    const QByteArray key = HeaderKey(table);
    // A negative count is treated as 0, so the index arithmetic below never goes under the table's
    // start.
    const qint64 n = std::max<qint64>(content.declaredRows, 0);
    qsizetype header2 = -1;
    // With n = 3 the table holds the header at 0, rows at 1 to 3 and the second header at 4, which
    // is n + 1. The size is tested first, since the count may be far larger than the file.
    if (n + 1 < table.size() && FirstField(table[static_cast<qsizetype>(n + 1)]) == key) {
        header2 = static_cast<qsizetype>(n + 1);
    } else {
        for (qsizetype k = 1; k < table.size(); ++k) {
            if (FirstField(table[k]) == key) {
                header2 = k;
                break;
            }
        }
    }
    PerTrack<QList<QByteArray>> trackLines;
    if (header2 >= 0) {
        trackLines[1] = table.mid(1, header2 - 1);
        trackLines[2] = table.mid(header2 + 1);
        content.truncated = trackLines[1].size() < n || trackLines[2].size() < n;
    } else {
        // No second header: the count line alone lays out the rows, as far
        // as the file goes.
        content.tracksUnclear = true;
        trackLines[1] = table.mid(1, static_cast<qsizetype>(std::min<qint64>(n, table.size())));
        if (n + 2 < table.size()) {
            trackLines[2] = table.mid(static_cast<qsizetype>(n + 2),
                                      static_cast<qsizetype>(std::min<qint64>(n, table.size())));
        }
        content.truncated = table.size() < 2 * n + 2;
    }
    // Counted before the rows are limited to what the tables hold, so the messages can give the
    // file's real numbers.
    for (int track = 1; track <= 2; ++track) {
        content.fileRows[track] = trackLines[track].size();
    }
    // Rows the file announces but does not hold stay empty.
    content.rowCount = static_cast<int>(std::clamp<qint64>(
        header2 >= 0 ? content.rowsInFile() : n, 1, RunTable::kMaxRows));
    // Both tracks get exactly rowCount rows of 25 fields, the shorter one padded with empty rows,
    // so the loader can index them without checks. Extra fields are counted only in rows that are
    // taken over.
    for (int track = 1; track <= 2; ++track) {
        QList<QStringList>& rows = content.rows[track];
        for (int r = 1; r <= content.rowCount; ++r) {
            bool extra = false;
            rows.append(r <= trackLines[track].size()
                            ? ColumnsOfLine(text(trackLines[track][r - 1]), content.currentLayout,
                                            &extra)
                            : QStringList(kStoredColumns));
            content.linesWithExtraFields += extra ? 1 : 0;
        }
    }
    return content;
}

// Writes "NEW", the count, and for each track row 0 as its header followed by n rows: 2 + 2 * (n +
// 1) lines, 10 for n = 3. Row numbers are not stored; loading makes them anew.
QByteArray EncodeResultsFile(const PerTrack<RunTable>& tables) {
    // The file has a single count for both tracks, taken from track 1. Where track 2 is shorter,
    // lines of bare TABs fill the gap and keep the positions right.
    const int n = tables[1].RowCount();
    QList<QByteArray> lines;
    lines.append("NEW");
    lines.append(ToCp1250(u' ' + FormatNumber(n, u"0") + u' '));
    for (int track = 1; track <= 2; ++track) {
        const RunTable& table = tables[track];
        for (int row = 0; row <= n; ++row) {
            QString line;
            for (int column = Code; column < RunTable::kColumns; ++column) {
                if (row <= table.RowCount()) {
                    line += CellForFile(table.Cell(row, column));
                }
                // A TAB follows every column, the last one too, so even an empty row is never an
                // empty line that the decoder would drop from the end.
                line += u'\t';
            }
            lines.append(ToCp1250(line));
        }
    }
    return JoinCrLf(lines);
}

namespace {

// Whether both paths name the same file (another spelling of it included).
bool SameFile(const QString& a, const QString& b) {
    return QFileInfo(QDir::fromNativeSeparators(a)) == QFileInfo(QDir::fromNativeSeparators(b));
}

// The note of a file loaded in this session whose content the tables could
// not take whole; null for any other file.
const Program::PartlyLoadedFile* PartlyLoadedAs(const Program& program, const QString& path) {
    // The pointer leads into program.PartlyLoaded and is good only until that list changes.
    if (path.isEmpty()) {
        return nullptr;
    }
    for (const Program::PartlyLoadedFile& partly : program.PartlyLoaded) {
        if (SameFile(partly.path, path)) {
            return &partly;
        }
    }
    return nullptr;
}

}  // namespace

// Does more than test: when it returns true the operator has already been told why, so the caller
// just stops.
bool SaveWouldDestroy(Program& program, const QString& path) {
    const auto* partly = PartlyLoadedAs(program, path);
    if (partly == nullptr) {
        return false;
    }
    program.Op.ShowMessage(
        MessageIcon::Warning, u"Pozor"_s,
        u"Soubor %1 nelze přepsat: %2. Uložením by "
        "se tyto údaje ztratily, proto nebylo nic zapsáno.\rUložte data pod jiným "
        "jménem."_s.arg(path, partly->leftOut));
    return true;
}

bool SaveResultsFile(Program& program, const QString& path) {
    // Comes before the busy pointer is set, so the warning is not shown under an hourglass.
    if (SaveWouldDestroy(program, path)) {
        return false;
    }
    const BusyPointer busy(program.Op);
    if (const auto failure = SaveProgramFile(program, path, EncodeResultsFile(program.Tables))) {
        ShowFileError(program, path, failure->reason);
        return false;
    }
    // The caption changes only after a successful write, so it names a file that holds these
    // tables.
    program.Op.SetCaption(Caption(path));
    return true;
}

// Saves like SaveResultsFile but shows no message: the reason is returned for the caller to
// present, and nullopt means saved. A partly loaded file is refused here as well.
std::optional<QString> SaveResultsFileUnshown(Program& program, const QString& path) {
    if (const auto* partly = PartlyLoadedAs(program, path)) {
        return partly->leftOut;
    }
    const BusyPointer busy(program.Op);
    if (const auto failure = SaveProgramFile(program, path, EncodeResultsFile(program.Tables))) {
        return failure->reason;
    }
    program.Op.SetCaption(Caption(path));
    return std::nullopt;
}

bool LoadResultsFile(Program& program, const QString& path) {
    const BusyPointer busy(program.Op);
    const FileContent read = ReadWholeFile(path, kFileLimit);
    // Both early returns come before the program's data is changed, so an unreadable file leaves
    // the current tables as they were.
    if (!read.ok) {
        ShowFileError(program, path, read.error);
        return false;
    }
    const ResultsFileContent content = DecodeResultsFile(read.bytes);
    if (!content.hasRowCount) {
        ShowDamaged(program, path);
        return false;
    }
    // The decoder has limited the count to between 1 and RunTable::kMaxRows, so the narrower type
    // can hold it.
    program.settings.RowCount = static_cast<std::int16_t>(content.rowCount);
    // The file as it is now: it replaces what was noted of it before.
    program.PartlyLoaded.removeIf(
        [&](const Program::PartlyLoadedFile& partly) { return SameFile(partly.path, path); });
    // The earlier note was dropped just above, so a file that has since been repaired can be saved
    // over again, and a repeated load does not add a second note.
    if (const QString leftOut = content.leftOut(); !leftOut.isEmpty()) {
        program.PartlyLoaded.append({path, leftOut});
    }
    for (int track = 1; track <= 2; ++track) {
        RunTable& table = program.Tables[track];
        table.SetRowCount(content.rowCount);
        for (int row = 1; row <= content.rowCount; ++row) {
            table.SetCell(row, RowNo, FormatNumber(row, u"0"));
            // Every cell is emptied and given a white background before the row is filled, so
            // nothing of the previous run stays behind. The text colour is kept as it is.
            for (int column = Code; column < RunTable::kColumns; ++column) {
                table.SetCell(row, column, QString());
                table.SetColors(row, column, kWhite, table.CellAt(row, column).fore);
            }
            const QStringList& columns = content.rows[track][row - 1];
            const QString& kind = columns[0];
            table.SetCell(row, Code, kind);
            // Other text in the Code column, a working point check included, is stored without
            // marking the row.
            if (kind == RowKind::Background || kind == RowKind::Sample ||
                kind == RowKind::Calibration || kind == RowKind::Spectrum) {
                table.MarkRowKind(row, kind);
            }
            // Runs after MarkRowKind, so the cells end up with the file's text. The list counts
            // from 0: column 25 comes from columns[24].
            for (int column = SampleNo; column < RunTable::kColumns; ++column) {
                table.SetCell(row, column, columns[column - 1]);
            }
        }
    }
    // The tables are filled by now, and the checks from here on only inform. They are independent,
    // so one file can bring up several messages.
    if (content.tooManyRows()) {
        program.Op.ShowMessage(
            MessageIcon::Warning, u"Pozor"_s,
            u"Maximální počet vzorků je 20 !\rSoubor %1 má %2 řádků, načteno je prvních 20. "
            "Soubor proto nebude přepsán, data ukládejte pod jiným jménem."_s
                .arg(path, FormatNumber(static_cast<double>(content.rowsInFile()), u"0")));
    }
    // A damaged file is left to the message at the end, since missing rows make the count disagree
    // anyway.
    if (content.countDisagrees() && !content.damaged()) {
        // A missing count line was decoded as empty text, so it is reported in the same way as a
        // blank one.
        const QString count = content.rowCountLine.trimmed().isEmpty()
                                  ? u"chybí"_s
                                  : u"„%1“"_s.arg(content.rowCountLine.trimmed());
        program.Op.ShowMessage(
            MessageIcon::Warning, u"Pozor"_s,
            u"Řádek s počtem řádků souboru %1 (%2) neodpovídá jeho obsahu: trasa 1 má řádků "
            "%3, trasa 2 %4. Načteno je vše, co soubor obsahuje. Soubor proto nebude přepsán, "
            "data ukládejte pod jiným jménem."_s
                .arg(path, count, FormatNumber(static_cast<double>(content.fileRows[1]), u"0"),
                     FormatNumber(static_cast<double>(content.fileRows[2]), u"0")));
    }
    if (content.charactersOutsideCodePage) {
        program.Op.ShowMessage(
            MessageIcon::Warning, u"Pozor"_s,
            u"Soubor %1 obsahuje znaky, které kódování souborů programu (CP1250) nepojme. "
            "Soubor proto nebude přepsán, data ukládejte pod jiným jménem."_s.arg(path));
    }
    if (content.linesWithExtraFields > 0) {
        program.Op.ShowMessage(
            MessageIcon::Warning, u"Pozor"_s,
            u"Soubor %1 obsahuje údaje za posledním sloupcem N3 (řádků s nimi: %2). Tabulky je "
            "nepojmou a nenačetly. Soubor proto nebude přepsán, data ukládejte pod jiným jménem."_s
                .arg(path, FormatNumber(content.linesWithExtraFields, u"0")));
    }
    // Only a notice: this is not among the reasons in leftOut, so the file may be saved over and
    // then gets CR LF.
    if (content.loneCrLineEnds) {
        program.Op.ShowMessage(
            MessageIcon::Information, u"Upozornění"_s,
            u"Řádky souboru %1 končí jen znakem CR (bez LF). Soubor byl načten po těchto "
            "řádcích; uložen bude s konci řádků CR LF."_s.arg(path));
    }
    // Damage does not undo the load: what was found stays in the tables and the function still
    // returns true.
    if (content.damaged()) {
        ShowDamaged(program, path);
    }
    program.Op.SetCaption(Caption(path));
    return true;
}

}  // namespace kaven

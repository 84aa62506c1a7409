/*
 * Converts the plateau table to and from a binary record of fixed layout and connects it with the
 * sheet, the charts and the disk. EncodePlateauFile and DecodePlateauFile work on bytes alone,
 * while Save and Load add the file access, the error boxes and the copying to or from the sheet.
 * Saving runs from the sheet's cells through the table to the bytes; loading runs from the bytes
 * through a separate table to the state, the sheet and the charts. Both directions use the same
 * position constants, so a changed position affects files already saved.
 */
#include "plateau/PlateauFile.h"

#include "app/Clock.h"
#include "app/Operator.h"
#include "app/Program.h"
#include "app/SaveFile.h"
#include "base/BinaryRecord.h"
#include "base/DateTimeText.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "base/TextNumbers.h"
#include "plateau/PlateauSheet.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr qsizetype kZeroWords = 1;
constexpr qsizetype kHvAt = 5;
constexpr qsizetype kHv1At = 2060;
constexpr qsizetype kMeasureTimeAt = 2065;
constexpr qsizetype kHv2At = 2067;
// The date is the last field: 2069 + 19 - 1 = 2087, the size a whole file has to reach.
constexpr qsizetype kSavedAtAt = 2069;
constexpr qsizetype kSavedAtWidth = 19;
constexpr QStringView kSavedAtPattern = u"dd.mm.yyyy hh.nn.ss";

// Row 1 lies at `first` and each float takes 4 bytes. The HVs from position 5 thus put row 100 at
// 401 to 404, directly before the counts of track 1 at 405.
qsizetype FloatAt(qsizetype first, int row) {
    return first + 4 * (row - 1);
}

qsizetype CountsAt(int track) {
    return track == 1 ? 405 : 805;
}

// Digits where the pattern has its day, month, year, hour, minute and second.
bool IsSavingTime(const QString& text) {
    // The length is checked first so that text[i] stays in range below. Separators are not
    // compared, nor are the digits checked as a calendar date.
    if (text.size() != kSavedAtPattern.size()) {
        return false;
    }
    for (qsizetype i = 0; i < kSavedAtPattern.size(); ++i) {
        if (kSavedAtPattern[i].isLetter() && !text[i].isDigit()) {
            return false;
        }
    }
    return true;
}

void ShowFileError(Program& program, const QString& path, const QString& reason) {
    program.Op.ShowMessage(
        MessageIcon::Error, u"Chyba"_s,
        u"Došlo k chybě při čtení/zápisu souboru "_s + path + u"\r("_s + reason + u')');
}

bool Save(Program& program, PlateauState& state, const PlateauSheet& sheet, const QString& path) {
    // The sheet's cells are the source, not the table. They are parsed into the table before any
    // file access, so the table is refreshed even if the saving then fails.
    for (int row = 1; row <= kPlateauPoints; ++row) {
        for (int column = 1; column <= 3; ++column) {
            state.Table.Set(row, column, ParseDecimal(sheet.Cell(row, column)));
        }
    }
    // The encoder writes over the present bytes to keep those that no field covers. If the file
    // exists but cannot be read, saving stops, since those bytes would otherwise be lost.
    QByteArray old;
    if (QFileInfo::exists(path)) {
        const FileContent present = ReadWholeFile(path);
        if (!present.ok) {
            ShowFileError(program, path, present.error);
            return false;
        }
        old = present.bytes;
    }
    // The file has a signed 16-bit field for the counting time. Clamping stores 40000 as 32767,
    // where a bare cast would give -25536.
    const auto measureTime = static_cast<std::int16_t>(
        std::clamp<int>(program.MeasureTime, std::numeric_limits<std::int16_t>::min(),
                        std::numeric_limits<std::int16_t>::max()));
    const QByteArray bytes = EncodePlateauFile(state.Table, program.settings.Hv[1], measureTime,
                                               program.settings.Hv[2], program.Time.Now(), old);
    if (const auto failure = SaveProgramFile(program, path, bytes)) {
        ShowFileError(program, path, failure->reason);
        return false;
    }
    return true;
}

bool Load(Program& program, PlateauState& state, PlateauSheet& sheet, const QString& path) {
    const FileContent file = ReadWholeFile(path);
    if (!file.ok) {
        ShowFileError(program, path, file.error);
        return false;
    }
    const PlateauFileRead read = DecodePlateauFile(file.bytes);
    const bool whole = read.error.isEmpty();
    // A file cut short is usable too: its rows are shown first and the error follows below. Values
    // it does not hold arrive as 0 and overwrite what the table and sheet had.
    if (read.usable) {
        const PlateauTable& table = read.content.table;
        for (int row = 1; row <= kPlateauPoints; ++row) {
            for (int column = 1; column <= 3; ++column) {
                state.Table.Set(row, column, table.At(row, column));
                sheet.SetCell(row, column, FormatNumber(table.At(row, column), u"###0"));
            }
            // Chart labels come from the program's nominal voltages, while the sheet's first
            // column shows the HV read from the file.
            const QString label = FormatNumber(NominalHv(program, row), u"0");
            for (const int track : {1, 2}) {
                sheet.SetPointLabel(track, row, label);
                sheet.SetValue(track, PlateauSheet::kMeasured, row,
                               table.At(row, PlateauTable::CountsColumn(track)));
            }
        }
    }
    // The counting time and the date stand at the end of the record, so a short file leaves the
    // present counting time and chart titles alone.
    if (!whole) {
        ShowFileError(program, path, read.error);
        return false;
    }
    // At least 1, because the efficiency calculation divides by the counting time.
    program.MeasureTime = std::max<int>(read.content.measureTime, 1);
    sheet.SetChartTitle(1, read.content.savedAt);
    sheet.SetChartTitle(2, read.content.savedAt);
    return true;
}

}  // namespace

QByteArray EncodePlateauFile(const PlateauTable& table, float hv1, std::int16_t measureTime,
                             float hv2, const QDateTime& savedAt, const QByteArray& old) {
    BinaryRecord record(old);
    record.SetInt16(kZeroWords, 0);
    record.SetInt16(kZeroWords + 2, 0);
    for (int row = 1; row <= kPlateauPoints; ++row) {
        record.SetSingle(FloatAt(kHvAt, row), table.At(row, PlateauTable::kHvColumn));
        for (const int track : {1, 2}) {
            record.SetSingle(FloatAt(CountsAt(track), row),
                             table.At(row, PlateauTable::CountsColumn(track)));
        }
    }
    record.SetSingle(kHv1At, hv1);
    record.SetInt16(kMeasureTimeAt, measureTime);
    // The HV of track 2 is a whole float, but the date that follows starts
    // in its third byte: files have always kept only its low half.
    record.SetSingle(kHv2At, hv2);
    // Must come after the HV of track 2, whose float covers 2067 to 2070. Written the other way
    // round, that float would destroy the first two characters of the date.
    record.SetText(kSavedAtAt, kSavedAtWidth, FormatDateTime(savedAt, kSavedAtPattern));
    return record.Bytes();
}

PlateauFileRead DecodePlateauFile(const QByteArray& bytes) {
    PlateauFileRead read;
    const BinaryRecord record(bytes);
    // Covers comes first in the condition, so an empty or very short file is refused without its
    // words being read.
    const bool zeroWords = record.Covers(kZeroWords, 4) && record.Int16(kZeroWords) == 0 &&
                           record.Int16(kZeroWords + 2) == 0;
    const bool whole = record.Size() >= kPlateauFileSize;
    // The date is tested only in a whole file, because a shorter one ends before or inside it.
    if (!zeroWords || (whole && !IsSavingTime(record.Text(kSavedAtAt, kSavedAtWidth)))) {
        read.error = u"Soubor není soubor plata."_s;
        return read;
    }
    read.usable = true;
    PlateauTable& table = read.content.table;
    for (int row = 1; row <= kPlateauPoints; ++row) {
        // Each float is tested separately, so a cut file gives all it holds. One of 500 bytes
        // yields every HV, the counts of track 1 for rows 1 to 24 and none for track 2.
        if (record.Covers(FloatAt(kHvAt, row), 4)) {
            table.Set(row, PlateauTable::kHvColumn, record.Single(FloatAt(kHvAt, row)));
        }
        for (const int track : {1, 2}) {
            if (record.Covers(FloatAt(CountsAt(track), row), 4)) {
                table.Set(row, PlateauTable::CountsColumn(track),
                          record.Single(FloatAt(CountsAt(track), row)));
            }
        }
    }
    if (!whole) {
        read.error =
            u"Soubor je neúplný: má %1 z %2 bajtů."_s.arg(record.Size()).arg(kPlateauFileSize);
        return read;
    }
    read.content.measureTime = record.Int16(kMeasureTimeAt);
    read.content.savedAt = record.Text(kSavedAtAt, kSavedAtWidth);
    return read;
}

bool PlateauFileIo(Program& program, PlateauState& state, PlateauSheet& sheet, const QString& path,
                   PlateauFileMode mode) {
    // Save and Load report failure through their result, so the busy state is lifted below after a
    // failure as well.
    program.Op.SetBusy(true);
    const bool done = mode == kPlateauSave ? Save(program, state, sheet, path)
                                           : Load(program, state, sheet, path);
    program.Op.SetBusy(false);
    return done;
}

}  // namespace kaven

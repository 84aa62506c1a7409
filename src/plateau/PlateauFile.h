#pragma once

#include "plateau/PlateauTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace kaven {

struct Program;
class PlateauSheet;

// A plateau file (".plt", folder "PLT"), 2087 bytes, positions from 1,
// little-endian:
//      1, 3  two 16-bit zeros
//      5     100 floats: HV of rows 1..100
//    405     100 floats: counts of track 1
//    805     100 floats: counts of track 2
//   1205     855 bytes never written (zeros in a new file)
//   2060     float: HV of track 1 when saved (not read back)
//   2064     1 byte never written
//   2065     16-bit: counting time per step, s
//   2067     the low half of the HV of track 2 as a float (its high half
//            lies under the date; not read back)
//   2069     19 characters: the saving time "dd.mm.yyyy hh.nn.ss"
inline constexpr qsizetype kPlateauFileSize = 2087;

struct PlateauFileContent {
    PlateauTable table;  // rows 1..100, columns 1..3
    std::int16_t measureTime = 0;
    QString savedAt;  // the date text as it stands
};

// The file's bytes: the fields written over `old` (the file's present bytes,
// empty for a new file), so that the bytes never written and anything beyond
// position 2087 of a longer old file stay as they were.
QByteArray EncodePlateauFile(const PlateauTable& table, float hv1, std::int16_t measureTime,
                             float hv2, const QDateTime& savedAt, const QByteArray& old);

struct PlateauFileRead {
    PlateauFileContent content;  // what could be read; the rest stays 0
    bool usable = false;         // a plateau file, whole or cut short
    QString error;               // why the file is not a whole plateau file; empty when it is
};

// Reads a plateau file. A file that does not start with the two zero words,
// or whose date field is no date-time, is not a plateau file and gives
// nothing; a file shorter than 2087 bytes gives the rows it holds; bytes
// beyond position 2087 are ignored.
PlateauFileRead DecodePlateauFile(const QByteArray& bytes);

enum PlateauFileMode : int { kPlateauSave = 0, kPlateauLoad = 1 };

// Saves the table of the window (each cell read as a decimal number, which
// also refreshes the plateau table) with the HVs of both tracks, the
// counting time and the time now; or loads a file into the plateau table,
// the table of the window (counts shown "###0"), both charts (titled with
// the saving time) and the counting time (at least 1). Any failure is shown
// as the file error box; a load then keeps what it could read. True on
// success.
bool PlateauFileIo(Program& program, PlateauState& state, PlateauSheet& sheet, const QString& path,
                   PlateauFileMode mode);

}  // namespace kaven

/*
 * Translates the settings to and from the fixed-layout binary record in kaven.cfg, and loads and
 * saves that file. DecodeSettings and EncodeSettings share the position constants and RoiPairs, so
 * both directions agree on where a value lies. Loading replaces out-of-range values on the way in.
 * Saving reads the old file first and writes the new values over its bytes, so that bytes outside
 * the known fields survive. A failed read or write ends the operation with a message box, without
 * touching the settings in memory.
 */
#include "app/SettingsFile.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/SaveFile.h"
#include "base/BinaryRecord.h"
#include "base/FileIo.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// 1-based positions of the fields in the file.
constexpr qsizetype kPortNumber = 1;
constexpr qsizetype kReserved = 3;
constexpr qsizetype kRowCount = 5;
constexpr qsizetype kWorkingPointBlock = 11;
// One working point takes 4 + 20 + 10 + 4 + 4 + 4 = 46 bytes, so track 1 fills 11..56 and track 2
// fills 57..102. A change to a text width also moves the offsets in ReadWorkingPoint and
// WriteWorkingPoint.
constexpr qsizetype kWorkingPointStride = 46;
constexpr qsizetype kSpareFactor1 = 105;
constexpr qsizetype kSpareFactor2 = 109;
constexpr qsizetype kHv1 = 113;
constexpr qsizetype kHv2 = 117;
// Four counting windows of 2 x 2 bytes each: track 1 measurement, track 1
// plateau, track 2 measurement, track 2 plateau.
constexpr qsizetype kRoiBlock = 121;
constexpr qsizetype kKAlpha = 137;
constexpr qsizetype kKBeta = 141;
constexpr qsizetype kResultsAsNda = 145;
constexpr qsizetype kRelativeUncertainty = 147;

constexpr qsizetype kEtalonNumberWidth = 20;
constexpr qsizetype kEtalonRefDateWidth = 10;

const QString kFileError = u"Došlo k chybě při čtení/zápisu do souboru KAVEN.CFG"_s;

// Tracks count from 1: track 1 starts at 11, track 2 at 11 + 46 = 57.
qsizetype WorkingPointAt(int track) { return kWorkingPointBlock + kWorkingPointStride * (track - 1); }

WorkingPointRecord ReadWorkingPoint(const BinaryRecord& record, int track) {
    const qsizetype at = WorkingPointAt(track);
    WorkingPointRecord wp;
    wp.EtalonActivity = record.Single(at);
    wp.EtalonNumber = record.Text(at + 4, kEtalonNumberWidth);
    wp.EtalonRefDate = record.Text(at + 24, kEtalonRefDateWidth);
    wp.Efficiency = record.Single(at + 34);
    wp.PlateauLength = record.Single(at + 38);
    wp.RelativeSlope = record.Single(at + 42);
    return wp;
}

// Must mirror ReadWorkingPoint offset for offset, or a saved file loads back with shifted values.
void WriteWorkingPoint(BinaryRecord& record, int track, const WorkingPointRecord& wp) {
    const qsizetype at = WorkingPointAt(track);
    record.SetSingle(at, wp.EtalonActivity);
    record.SetText(at + 4, kEtalonNumberWidth, wp.EtalonNumber);
    record.SetText(at + 24, kEtalonRefDateWidth, wp.EtalonRefDate);
    record.SetSingle(at + 34, wp.Efficiency);
    record.SetSingle(at + 38, wp.PlateauLength);
    record.SetSingle(at + 42, wp.RelativeSlope);
}

// Lists the window bounds in the order the file stores them, so reordering the pairs changes the
// file format. The pointers lead into `s`: DecodeSettings fills the windows through them, while a
// const Settings yields read-only pointers for EncodeSettings.
template <typename S>
auto RoiPairs(S& s) {
    return std::array{
        std::pair{&s.MeasureRoiLow[1], &s.MeasureRoiHigh[1]},
        std::pair{&s.PlateauRoiLow[1], &s.PlateauRoiHigh[1]},
        std::pair{&s.MeasureRoiLow[2], &s.MeasureRoiHigh[2]},
        std::pair{&s.PlateauRoiLow[2], &s.PlateauRoiHigh[2]},
    };
}

}  // namespace

Settings DecodeSettings(const QByteArray& bytes) {
    const BinaryRecord record(bytes);
    Settings s;
    s.PortNumber = record.Int16(kPortNumber);
    // 0 passes this check, so an empty file leaves the port at 0, whereas the row count below
    // turns 0 into 10.
    if (s.PortNumber > 16 || s.PortNumber < 0) {
        s.PortNumber = 1;
    }
    s.RowCount = record.Int16(kRowCount);
    if (s.RowCount > 20 || s.RowCount <= 0) {
        s.RowCount = 10;
    }
    for (int track = 1; track <= 2; ++track) {
        s.WorkingPoint[track] = ReadWorkingPoint(record, track);
    }
    s.SpareFactor[1] = record.Single(kSpareFactor1);
    s.SpareFactor[2] = record.Single(kSpareFactor2);
    s.Hv[1] = record.Single(kHv1);
    s.Hv[2] = record.Single(kHv2);
    qsizetype at = kRoiBlock;
    for (auto [low, high] : RoiPairs(s)) {
        *low = record.Int16(at);
        *high = record.Int16(at + 2);
        // A bad window is replaced as a whole, not bound by bound: 40..20 becomes 1..255, as does
        // the 0..0 of an empty file, while 30..30 stays.
        if (*high < *low || *low <= 0 || *high <= 0) {
            *low = 1;
            *high = 255;
        }
        at += 4;
    }
    s.KAlpha = record.Single(kKAlpha);
    s.KBeta = record.Single(kKBeta);
    s.ResultsAsNda = record.Int16(kResultsAsNda);
    s.RelativeUncertainty = record.Single(kRelativeUncertainty);
    return s;
}

QByteArray EncodeSettings(const Settings& settings, const QByteArray& old) {
    BinaryRecord record(old);
    const Settings& s = settings;
    record.SetInt16(kPortNumber, s.PortNumber);
    record.SetInt16(kReserved, 0);
    record.SetInt16(kRowCount, s.RowCount);
    for (int track = 1; track <= 2; ++track) {
        WriteWorkingPoint(record, track, s.WorkingPoint[track]);
    }
    record.SetSingle(kSpareFactor1, s.SpareFactor[1]);
    record.SetSingle(kSpareFactor2, s.SpareFactor[2]);
    record.SetSingle(kHv1, s.Hv[1]);
    record.SetSingle(kHv2, s.Hv[2]);
    qsizetype at = kRoiBlock;
    for (auto [low, high] : RoiPairs(s)) {
        record.SetInt16(at, *low);
        record.SetInt16(at + 2, *high);
        at += 4;
    }
    record.SetSingle(kKAlpha, s.KAlpha);
    record.SetSingle(kKBeta, s.KBeta);
    record.SetInt16(kResultsAsNda, s.ResultsAsNda);
    record.SetSingle(kRelativeUncertainty, s.RelativeUncertainty);
    return record.Bytes();
}

void LoadSettings(Program& program) {
    const QString path = program.HomeFile(QString::fromLatin1(kSettingsFileName));
    QByteArray bytes;
    if (QFileInfo::exists(path)) {
        const FileContent content = ReadWholeFile(path);
        if (!content.ok) {
            program.Op.ShowMessage(MessageIcon::Warning, u"Chyba"_s, kFileError);
            return;
        }
        bytes = content.bytes;
    }
    program.settings = DecodeSettings(bytes);
    // The header shows a value from the settings, so this has to follow the assignment above.
    SetUncertaintyHeader(program.Tables[1], program.Tables[2],
                         program.settings.RelativeUncertainty);
    program.SetStatusText(u"Nastavení načteno z KAVEN.CFG"_s);
}

void SaveSettings(Program& program) {
    const QString path = program.HomeFile(QString::fromLatin1(kSettingsFileName));
    QByteArray old;
    // Kept apart from `old`, because a missing file and an empty one both leave `old` empty.
    const bool existed = QFileInfo::exists(path);
    if (existed) {
        const FileContent content = ReadWholeFile(path);
        // Without the old bytes the gaps could not be carried over, so an unreadable file stops
        // the save instead of being overwritten.
        if (!content.ok) {
            program.Op.ShowMessage(MessageIcon::Warning, u"Chyba"_s, kFileError);
            return;
        }
        old = content.bytes;
    }
    // A result that tests true is a failure; the success message is reached only without one.
    if (const auto failure = SaveProgramFileKeepingPrevious(
            program, path, EncodeSettings(program.settings, old), old, existed)) {
        // A full disk is worth telling apart: the operator can do something
        // about it, and the file is known to be untouched.
        program.Op.ShowMessage(MessageIcon::Warning, u"Chyba"_s,
                               failure->noSpace ? kFileError + u'\r' + failure->reason
                                                : kFileError);
        return;
    }
    program.SetStatusText(u"Nastavení uloženo do KAVEN.CFG"_s);
}

}  // namespace kaven

/*
 * Moves the chamber register between the program's memory and its file. Loading reads the whole
 * file, decodes the complete records and puts at least one chamber into the register, telling the
 * operator about anything that went wrong. Saving goes the other way: it reads the old file, lays
 * the register over its bytes, replaces the file and then creates the missing efficiency
 * histories. Decoding and encoding share the record start and field offsets, so a change of layout
 * must be made in both.
 */
#include "chambers/ChamberFile.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/SaveFile.h"
#include "base/BinaryRecord.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "chambers/ChamberNames.h"

#include <QFile>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr qsizetype kStride = 40;
// The fields take 10 + 4 + 4 + 16 + 2 bytes. Decoding asks for these 36 and not the full stride,
// so a last record without its 4 unused bytes still counts as complete.
constexpr qsizetype kUsedBytes = 36;  // name .. background time
constexpr qint64 kFileLimit = 16 * 1024 * 1024;

qsizetype RecordStart(qsizetype index) {
    // Positions count from 1 and the index from 0: record 0 starts at byte 3, record 1 at 43,
    // record 2 at 83.
    return 3 + kStride * index;
}

}  // namespace

ChamberRecord BlankChamber() {
    return ChamberRecord{QString(kChamberNameWidth, u' '), 0, 0, QString(16, u' '), 0};
}

ChamberFileContent DecodeChamberList(const QByteArray& bytes) {
    const BinaryRecord file(bytes);
    ChamberFileContent content;
    content.declaredCount = file.Int16(1);
    for (qsizetype i = 0; i < content.declaredCount; ++i) {
        const qsizetype at = RecordStart(i);
        // Records lie in order, so once one does not fit, no later one can. A zero or negative
        // count does not enter the loop.
        if (!file.Covers(at, kUsedBytes)) {
            break;
        }
        content.chambers.append(ChamberRecord{file.Text(at, kChamberNameWidth),
                                              file.Single(at + 10), file.Single(at + 14),
                                              file.Text(at + 18, 16), file.Int16(at + 34)});
    }
    return content;
}

QByteArray EncodeChamberList(const ChamberList& chambers, const QByteArray& old) {
    BinaryRecord file(old);
    // The count field is a signed 16-bit number, so at most 32767 chambers are written. If the
    // register shrinks from 3 chambers to 2, the third record's bytes stay in the file, but the
    // count keeps decoding away from them.
    const auto count =
        std::min<qsizetype>(chambers.size(), std::numeric_limits<std::int16_t>::max());
    file.SetInt16(1, static_cast<std::int16_t>(count));
    for (qsizetype i = 0; i < count; ++i) {
        const ChamberRecord& chamber = chambers[i];
        const qsizetype at = RecordStart(i);
        file.SetText(at, kChamberNameWidth, chamber.Name);
        file.SetSingle(at + 10, chamber.BackgroundCounts);
        file.SetSingle(at + 14, chamber.Efficiency);
        file.SetText(at + 18, 16, chamber.DeterminationDate);
        file.SetInt16(at + 34, chamber.BackgroundTime);
    }
    return file.Bytes();
}

namespace {

// The notice of an empty register as it has always read, then where a newcomer
// adds the first chamber.
const QString kNoChambers =
    u"Nejsou definovány žádné komory...\rKomory přidáte v okně Nastavení, tlačítkem Komory."_s;

}  // namespace

void LoadChamberList(Program& program, bool createMissing) {
    const QString path = program.HomeFile(QString::fromLatin1(kChamberFileName));
    const auto complain = [&](const QString& text) {
        program.Op.CloseSplash();
        program.Op.ShowMessage(MessageIcon::Error, u"Pozor..."_s, text);
    };
    if (!QFile::exists(path)) {
        if (createMissing) {
            // Opening for writing is enough to create the file. It would also empty an existing
            // one, hence the check above.
            QFile file(path);
            if (file.open(QIODevice::WriteOnly)) {
                file.close();
            }
        }
        program.Chambers = {BlankChamber()};
        complain(kNoChambers);
        return;
    }
    const FileContent read = ReadWholeFile(path, kFileLimit);
    if (!read.ok) {
        program.Chambers = {BlankChamber()};
        complain(u"Soubor %1 nelze načíst (%2)."_s.arg(QString::fromLatin1(kChamberFileName),
                                                       read.error));
        return;
    }
    ChamberFileContent content = DecodeChamberList(read.bytes);
    if (content.declaredCount <= 0) {
        program.Chambers = {BlankChamber()};
        complain(kNoChambers);
        return;
    }
    // This test must come before the blank chamber is added: with a count of 1 and no complete
    // record, the added chamber would make the sizes equal and hide the truncation.
    if (content.truncated()) {
        complain(u"Soubor %1 je neúplný: obsahuje jen %2 z %3 komor."_s.arg(
            QString::fromLatin1(kChamberFileName),
            FormatNumber(static_cast<double>(content.chambers.size()), u"0"),
            FormatNumber(content.declaredCount, u"0")));
    }
    if (content.chambers.isEmpty()) {
        content.chambers.append(BlankChamber());
    }
    program.Chambers = std::move(content.chambers);
}

std::optional<QString> SaveChamberList(Program& program) {
    const QString path = program.HomeFile(QString::fromLatin1(kChamberFileName));
    QByteArray old;
    const bool existed = QFile::exists(path);
    if (existed) {
        const FileContent read = ReadWholeFile(path, kFileLimit);
        // Without the old bytes the unused parts of the file could not be carried over, so the
        // save stops before anything is written.
        if (!read.ok) {
            return read.error;
        }
        old = read.bytes;
    }
    // `existed` tells a missing file from an empty one, since `old` is empty for both.
    if (auto failure = SaveProgramFileKeepingPrevious(
            program, path, EncodeChamberList(program.Chambers, old), old, existed)) {
        return failure->reason;
    }
    // An efficiency history for every chamber, so the graphs find one; an
    // existing history is left as it is.
    for (const ChamberRecord& chamber : std::as_const(program.Chambers)) {
        const QString name = SafeChamberFileName(chamber.Name);
        if (const auto history = EfficiencyHistoryPath(program.Home, name);
            history && !QFile::exists(*history)) {
            QFile file(*history);
            // NewOnly makes the open fail if the file has appeared since the check; WriteOnly
            // alone would wipe its content.
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                file.close();
            }
        }
    }
    return std::nullopt;
}

}  // namespace kaven

/*
 * Estimates the disk space a START may take and asks the operator when the program folder's disk
 * has less. The estimate and the wording of the question do not touch the disk; EnoughRoomForRun
 * reads the free space, joins the two and logs a shortage before it asks.
 */
#include "runs/RunRoom.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "base/NumberFormat.h"
#include "runs/ResultsFile.h"

#include <QStorageInfo>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr qint64 kGrowthBytes = 16 * 1024;        // the cells a run fills in
constexpr qint64 kSpectrumFileBytes = 8 * 1024;   // 512 counts as text, rounded up
constexpr qint64 kSmallRecordsBytes = 16 * 1024;  // journal, histories, register

// Rounds up to whole kB: 1024 bytes give 1, 1025 give 2.
QString Kilobytes(qint64 bytes) {
    return FormatNumber(static_cast<double>((bytes + 1023) / 1024), u"######0");
}

}  // namespace

qint64 BytesForRun(const Program& program) {
    const qint64 results = EncodeResultsFile(program.Tables).size() + kGrowthBytes;
    qint64 spectra = 0;
    for (int track = 1; track <= 2; ++track) {
        const int row = program.RunPosition[track];
        if (row > 0 && program.Tables[track].HasRow(row) &&
            program.Tables[track].Cell(row, Code) == RowKind::Spectrum) {
            spectra += 2 * kSpectrumFileBytes;
        }
    }
    // A table encoded in 10240 bytes with one spectrum row gives 2 * 26624 + 16384 + 16384 = 86016
    // bytes, shown as 84 kB.
    return 2 * results + spectra + kSmallRecordsBytes;
}

std::optional<QString> RoomQuestion(qint64 needed, qint64 available) {
    if (available >= needed) {
        return std::nullopt;
    }
    return u"Na disku programové složky zbývá jen %1 kB, série ale může potřebovat až %2 kB "
           u"(soubor výsledků a spektra). Výsledky, které se nevejdou, se neuloží.\r"
           u"Chcete přesto měřit ?"_s.arg(Kilobytes(std::max<qint64>(available, 0)),
                                          Kilobytes(needed));
}

bool EnoughRoomForRun(Program& program) {
    const QStorageInfo disk(program.Home.path());
    // A volume that cannot be queried does not hold up the START: the run goes on without a
    // question.
    if (!disk.isValid()) {
        return true;
    }
    const auto question = RoomQuestion(BytesForRun(program), disk.bytesAvailable());
    if (!question) {
        return true;
    }
    program.Log().Add(u"Málo místa na disku před STARTem: "_s +
                      QString::number(disk.bytesAvailable()) + u" B volných"_s);
    return program.Op.AskYesNo(MessageIcon::Warning, u"Upozornění"_s, *question, false);
}

}  // namespace kaven

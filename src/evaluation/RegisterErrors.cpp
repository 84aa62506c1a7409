/*
 * Turns failed register and history writes into Czech messages for the operator, and puts the
 * outcome of a history append in the program's log. The reporting functions only show a box; they
 * neither retry nor change data.
 */
#include "evaluation/RegisterErrors.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "chambers/ChamberFile.h"
#include "chambers/ChamberNames.h"
#include "chambers/HistoryFile.h"
#include "evaluation/CalculationTrap.h"

using namespace Qt::StringLiterals;

namespace kaven {

void ReportRegisterSaveError(Operator& op, const QString& reason) {
    ShowCalculationError(
        op, u"Soubor %1 nelze uložit (%2)"_s.arg(QString::fromLatin1(kChamberFileName), reason));
}

void ReportHistoryError(Operator& op, const QString& name, const HistoryError& error) {
    switch (error.kind) {
        case HistoryError::UnsafeName:
            // The explanation is worked out again from the name, not taken from the error; the box
            // has no text if the name shows no problem.
            op.ShowMessage(MessageIcon::Error, u"Chyba"_s,
                           ChamberNameProblem(name).value_or(QString()));
            return;
        case HistoryError::Overflow:
            // Overflow gets the general wording of a calculation overflow, not error.description.
            ShowCalculationError(op, CalculationFailure::Overflow().description);
            return;
        case HistoryError::Damaged:
        case HistoryError::File:
            ShowCalculationError(op, error.description);
            return;
    }
}

void JournalHistoryAppend(Program& program, const QString& file,
                          const std::optional<HistoryError>& error) {
    program.Log().Add(error ? u"Záznam do historie %1 NEZAPSÁN: %2"_s.arg(file, error->description)
                            : u"Zapsán záznam do historie %1"_s.arg(file));
}

}  // namespace kaven

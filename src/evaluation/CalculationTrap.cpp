/*
 * Numeric failures travel as thrown CalculationFailure values and end in a message box. Single and
 * Divide throw them, the trap's Run catches them, and Report shows the box and, in Ending mode,
 * sets the flag that makes Run skip later steps.
 */
#include "evaluation/CalculationTrap.h"

#include "app/Operator.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace kaven {

CalculationFailure CalculationFailure::Overflow() {
    return {u"Přetečení"_s};
}

CalculationFailure CalculationFailure::DivisionByZero() {
    return {u"Dělení nulou"_s};
}

CalculationFailure CalculationFailure::InvalidDateTime() {
    return {u"Údaj data a času nelze přečíst"_s};
}

CalculationFailure CalculationFailure::InvalidArgument() {
    return {u"Neplatný argument výpočtu"_s};
}

void ShowCalculationError(Operator& op, const QString& description) {
    op.ShowMessage(MessageIcon::Error, u"Chyba výpočtu"_s,
                   u"Nastala chyba při výpočtu \r"_s + description);
}

void CalculationTrap::Report(const CalculationFailure& failure) {
    ShowCalculationError(op_, failure.description);
    if (mode_ == Mode::Ending) {
        ended_ = true;
    }
}

float Single(double value) {
    // NaN needs its own test, since it compares false against the limit below.
    if (std::isnan(value)) {
        throw CalculationFailure::InvalidArgument();
    }
    // Infinity lands here too. The test precedes the cast because converting a double beyond
    // float's range is undefined.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
        throw CalculationFailure::Overflow();
    }
    return static_cast<float>(value);
}

double Divide(double a, double b) {
    if (b == 0.0) {
        throw CalculationFailure::DivisionByZero();
    }
    return a / b;
}

}  // namespace kaven

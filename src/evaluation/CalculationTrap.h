#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace kaven {

class Operator;

// A run-time failure of an evaluation (an overflow, a division by zero, a
// date-time that cannot be read, a file that cannot be written), with the
// description the operator is shown.
struct CalculationFailure {
    QString description;

    static CalculationFailure Overflow();
    static CalculationFailure DivisionByZero();
    static CalculationFailure InvalidDateTime();
    static CalculationFailure InvalidArgument();
};

// The error trap of one evaluation. A failing step shows the box "Nastala
// chyba při výpočtu " + CR + the description (title "Chyba výpočtu", error
// icon). Ending: the first failure ends the evaluation and every later step is
// skipped. Resuming: the evaluation goes on with the next step, and a step that
// needs a value a failed step did not deliver is skipped without a box of its
// own, so no cell ever receives a number computed from a failed one.
class CalculationTrap {
public:
    enum class Mode { Ending, Resuming };

    CalculationTrap(Operator& op, Mode mode) : op_(op), mode_(mode) {}

    // Runs `step` unless the evaluation has ended; false when it failed or was skipped.
    template <typename Step>
    bool Run(Step&& step) {
        if (ended_) {
            return false;
        }
        try {
            std::forward<Step>(step)();
            return true;
        } catch (const CalculationFailure& failure) {
            Report(failure);
        } catch (const MissingValue&) {
        }
        return false;
    }

    bool Ended() const { return ended_; }

    // The value of an earlier step; skips the running step when that one failed.
    template <typename T>
    static const T& Need(const std::optional<T>& value) {
        if (!value) {
            throw MissingValue{};
        }
        return *value;
    }

private:
    struct MissingValue {};
    void Report(const CalculationFailure& failure);

    Operator& op_;
    Mode mode_;
    bool ended_ = false;
};

// The calculation error box on its own, for the failures outside a trap.
void ShowCalculationError(Operator& op, const QString& description);

// Single-precision value of a double result; an infinite or too large result
// is an overflow, a NaN an invalid argument.
float Single(double value);

// a / b; a zero divisor is a division by zero.
double Divide(double a, double b);

}  // namespace kaven

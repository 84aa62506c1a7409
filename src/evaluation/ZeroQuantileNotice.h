#pragma once

#include <QString>

namespace kaven {

struct Program;

// The words for an evaluation whose statistical constants leave a quantile
// at 0 (an empty or short "kaven.cfg" loads them so).
QString ZeroQuantileText();

// Tells the operator once per evaluation (one "Analýza", one START) that a
// quantile of 0 determines neither the decision threshold nor the detection
// limit, rather than letting the rows read 0 without a word.
class ZeroQuantileNotice {
public:
    explicit ZeroQuantileNotice(Program& program) : program_(program) {}

    // Before a water-sample row is evaluated.
    void BeforeSampleRow();

private:
    Program& program_;
    bool told_ = false;
};

}  // namespace kaven

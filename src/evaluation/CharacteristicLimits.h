#pragma once

#include <QString>

#include <optional>

namespace kaven {

class RunTable;
struct Settings;

// The characteristic limits of a water sample after ISO 11929-1:2019, for the
// model of the activity evaluation:
//   y = w (n_g / t_g - n_0 / t_0),  w = C / (B D eps V)  [Bq/l],
// n_g counts of the sample in t_g seconds, n_0 counts of the background in
// t_0 seconds, w the calibration factor with the relative standard
// uncertainty u_rel(w). The uncertainty of a true value y~ of the activity is
//   u~(y~)^2 = w^2 ((y~ / w + n_0 / t_0) / t_g + n_0 / t_0^2) + y~^2 u_rel(w)^2,
// and u(y) = u~(y) with the measured rates, so
//   u(y)^2 = w^2 (n_g / t_g^2 + n_0 / t_0^2) + y^2 u_rel(w)^2.

// The inputs of the model, in double precision.
struct LimitsModel {
    double grossCounts = 0;          // n_g
    double grossTime = 0;            // t_g, s
    double backgroundCounts = 0;     // n_0
    double backgroundTime = 0;       // t_0, s
    double calibrationFactor = 0;    // w, Bq/l per count per second
    double relativeUncertainty = 0;  // u_rel(w)
    double kAlpha = 0;               // k(1-alpha), decision threshold
    double kBeta = 0;                // k(1-beta), detection limit
    double gamma = 0.05;             // 1 - gamma is the coverage probability
};

// Every value in Bq/l.
struct CharacteristicLimits {
    double y = 0;                  // primary result
    double uncertainty = 0;        // u(y)
    double decisionThreshold = 0;  // y* = k(1-alpha) u~(0)
    bool effect = false;           // y > y*: the activity is recognised
    // y# = y* + k(1-beta) u~(y#); none when k(1-beta) u_rel(w) >= 1.
    std::optional<double> detectionLimit;
    double bestEstimate = 0;       // y^, never below zero
    double bestUncertainty = 0;    // u(y^)
    double lowerLimit = 0;         // y<|, probabilistically symmetric
    double upperLimit = 0;         // y|>
};

// The limits, or in `error` why there are none (Czech, for the operator).
struct LimitsResult {
    std::optional<CharacteristicLimits> limits;
    QString error;
};

// The limits of the model. The detection limit is found by bracketing the
// root of its defining equation; it does not exist when
// k(1-beta) u_rel(w) >= 1, and the other values are given all the same.
// Negative counts or times, w not above 0, gamma outside (0, 1) and a result
// without any uncertainty (no counts at all) are errors.
LimitsResult ComputeCharacteristicLimits(const LimitsModel& model);

// The model of a water-sample row (kind VZO) read from its cells as the
// activity evaluation reads them (columns 10, 12, 6, 11 and 20 to 22; B from
// the row's times when column 20 has no slash), with k(1-alpha), k(1-beta)
// and u_rel(w) from the settings. Writes nothing. Errors for a row that is not
// a water sample or whose cells do not give the inputs: no background or
// sample pair, V, eps, B, C or D not above 0, a cell that cannot be read.
struct RowModel {
    std::optional<LimitsModel> model;
    QString error;
};
RowModel LimitsModelOfRow(const RunTable& table, int row, const Settings& settings,
                          double gamma = 0.05);

// Both steps for one row.
LimitsResult CharacteristicLimitsOfRow(const RunTable& table, int row, const Settings& settings,
                                       double gamma = 0.05);

}  // namespace kaven

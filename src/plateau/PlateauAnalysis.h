#pragma once

#include "plateau/FitLine.h"

#include <optional>

namespace kaven {

struct Program;
struct PlateauState;
class PlateauSheet;

// Half-life of the working-point etalon: 432.2 years of 365 days, in days.
inline constexpr float kPlateauEtalonHalfLifeDays = 157753.0f;

// Longest plateau that draws the short-plateau warning, V.
inline constexpr float kShortPlateauHv = 120.0f;

// The etalon's activity today, kBq: its activity at the reference date,
// decayed over the days since. A reference date that cannot be read counts
// as today.
struct EtalonActivity {
    float kBq = 0.0f;
    bool dateRead = false;
};
EtalonActivity EtalonActivityToday(const Program& program, int track);

// Where the flattest rising part of a counts-against-HV curve lies. Rows
// index the curve (1..100).
struct PlateauFit {
    enum class Outcome { NoCounts, NoRisingWindow, Found };
    Outcome outcome = Outcome::NoCounts;
    FittedLine line;     // the chosen window's line: N = slope x U + intercept
    int centre = 0;      // the chosen window's centre row
    int start = 0;       // first row of the plateau
    int end = 0;         // last row of the plateau
    int lineStart = 0;   // first and last row over which the line is drawn;
    int lineEnd = 0;     // lineEnd 0: not drawn at all
    int workingRow = 0;  // the working point, one third along the plateau
};

// Fits straight lines to windows of 4g + 1 points, g = (120 / step) / 2 with
// the scan's HV step, centred on every row from the first pair of counted
// rows + g to the last counted row - g; keeps the rising ones and takes the
// flattest of them outside the first third (the later one on a tie); widens
// the plateau over every row, on either side, whose counts lie within 10 % of
// that line; and puts the working point one third of the way along it.
PlateauFit FitPlateau(const PlateauCurve& hv, const PlateauCurve& counts, int hvStep);

// What an analysis of a track found.
struct PlateauAnalysis {
    int WorkingPointHv = 0;          // V; 0 when no working point was found
    std::optional<FittedLine> Line;  // the plateau line, once a window was chosen
    bool Complete = false;           // the result was shown; the values below hold
    float StartHv = 0.0f;            // V
    float EndHv = 0.0f;              // V
    float RelativeSlope = 0.0f;      // %, slope over the line's counts at the working point
    float Efficiency = 0.0f;         // 1/(Bq.s), counts at the working point per etalon decay
    bool ShortPlateau = false;       // end - start <= 120 V
};

// The plateau analysis of one track from the plateau table: shows the curve
// in the track's chart, finds the plateau and the working point, draws the
// line and the marker, warns about a short plateau, shows the result and
// offers to hand it to the service settings (HandOverWorkingPoint), stores the
// plateau line in the state and places the track's working-point cursor on
// the working point. Explains in a box when there are no counts, no working
// point or no etalon activity; a curve without any rising window ends
// without a word.
PlateauAnalysis Analyza_NEW(Program& program, PlateauState& state, PlateauSheet& sheet, int track);

// The cursor move of a track's working-point scroll bar to `row`: the marker
// goes to the row's counts, the chart's title shows the row's HV and the HV
// becomes Settings.Hv[t] (in memory). Does nothing while the scroll bar's
// range ends below the row the marker was last placed on.
void MoveWorkingPoint(Program& program, PlateauSheet& sheet, int track, int row);

}  // namespace kaven

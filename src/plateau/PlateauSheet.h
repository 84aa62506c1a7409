#pragma once

#include "app/RunTable.h"
#include "base/PerTrack.h"
#include "plateau/PlateauTable.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace kaven {

struct Program;

// What the plateau window ("Měření pracovního bodu") shows: the table of 4
// columns and 101 rows (row 0 the headers, row r step r), one chart per track
// with 100 points in three series (1 the measured counts, 2 the fitted
// plateau line, 3 the working-point marker), each track's working-point
// scroll bar with the cursor strip above it, and the window's caption. The
// plateau commands write here and the window shows each change; the content
// lives as long as the window. Addresses outside the table or the charts are
// ignored, so a step beyond the last row is simply not shown.
class PlateauSheet {
public:
    static constexpr int kRows = kPlateauPoints + 1;
    static constexpr int kColumns = 4;
    static constexpr int kSeries = 3;
    enum Series : int { kMeasured = 1, kFittedLine = 2, kWorkingPoint = 3 };
    // Column widths of the table, twips.
    static constexpr std::array<int, kColumns> kColumnWidthTwips{473, 1000, 1850, 1850};

    struct Chart {
        std::array<QString, kPlateauPoints + 1> labels;  // [point], 1..100
        // [series][point]; an empty value is no point at all.
        std::array<std::array<std::optional<double>, kPlateauPoints + 1>, kSeries + 1> values;
        QString title;
        QString countAxisTitle;
    };

    // A track's working-point scroll bar and the cursor strip above it.
    struct Cursor {
        bool enabled = false;
        int minimum = 1;
        int maximum = kPlateauPoints;
        int value = 1;
        bool stripVisible = false;
        QString left;
        QString middle;
        QString right;
        bool operator==(const Cursor&) const = default;
    };

    enum class Change { Cell, Point, ChartTitles, Cursor, Caption };
    // (Cell, row, column), (Point, track, point), (ChartTitles, track, 0),
    // (Cursor, track, 0), (Caption, 0, 0).
    using Listener = std::function<void(Change change, int first, int second)>;

    PlateauSheet();

    void SetListener(Listener listener) { listener_ = std::move(listener); }

    const QString& Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);
    Rgb CellBack(int row, int column) const;
    void SetCellBack(int row, int column, Rgb color);

    const Chart& ChartOf(int track) const { return charts_[track]; }
    void SetPointLabel(int track, int point, const QString& label);
    void SetValue(int track, int series, int point, std::optional<double> value);
    void SetChartTitle(int track, const QString& title);
    void SetCountAxisTitle(int track, const QString& title);

    const Cursor& CursorOf(int track) const { return cursors_[track]; }
    void SetCursor(int track, const Cursor& cursor);
    // Both scroll bars locked, and both strips hidden.
    void DisableCursors();
    void HideCursorStrips();

    const QString& Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // The row on which each track's working-point marker was last placed.
    PerTrack<int> CursorRow{0, 0};

private:
    static bool HasCell(int row, int column) {
        return row >= 0 && row < kRows && column >= 0 && column < kColumns;
    }
    static bool HasPoint(int point) { return point >= 1 && point <= kPlateauPoints; }
    void Notify(Change change, int first, int second) const;

    struct TableCell {
        QString text;
        Rgb back = kWhite;
    };
    std::array<std::array<TableCell, kColumns>, kRows> cells_;
    PerTrack<Chart> charts_;
    PerTrack<Cursor> cursors_;
    QString caption_;
    Listener listener_;
};

// The nominal HV of table row r: PlateauHvLow + (r - 1) x PlateauHvStep.
int NominalHv(const Program& program, int row);

// Empties the track's part of the window and of the plateau table: every
// row gets its number, the HV, count cells become empty and white, the
// track's chart points get the nominal HVs as labels, 0 as measured value
// and no line or marker, the chart loses its title and the count axis is
// titled "N[imp]"; the table's rows 1..100 become 0 in columns 1..3.
void ClearPlateau(const Program& program, PlateauState& state, PlateauSheet& sheet, int track);

}  // namespace kaven

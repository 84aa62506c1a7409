/*
 * Holds what the plateau window displays and tells one listener about changes. The setters here
 * store the value first and call Notify afterwards, so a listener that reads the sheet back sees
 * the new content; the notice carries an address, not the value. An address outside the table or
 * chart is dropped without a notice. ClearPlateau writes through the same setters, so the window
 * follows it cell by cell, and it zeroes the matching rows of the state's table in the same loop.
 */
#include "plateau/PlateauSheet.h"

#include "app/Program.h"
#include "base/NumberFormat.h"

using namespace Qt::StringLiterals;

namespace kaven {

PlateauSheet::PlateauSheet() : caption_(u"Měření pracovního bodu"_s) {
    cells_[0][0].text = u"č."_s;
    cells_[0][1].text = u"U[V]"_s;
    cells_[0][2].text = u"N[imp] Trasa 1"_s;
    cells_[0][3].text = u"N[imp] Trasa 2"_s;
}

void PlateauSheet::Notify(Change change, int first, int second) const {
    if (listener_) {
        listener_(change, first, second);
    }
}

// Returns a reference, so a miss needs a string that outlives the call: the static empty one.
const QString& PlateauSheet::Cell(int row, int column) const {
    static const QString kNone;
    return HasCell(row, column)
               ? cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].text
               : kNone;
}

void PlateauSheet::SetCell(int row, int column, const QString& text) {
    if (HasCell(row, column)) {
        cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].text = text;
        Notify(Change::Cell, row, column);
    }
}

Rgb PlateauSheet::CellBack(int row, int column) const {
    return HasCell(row, column)
               ? cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].back
               : kWhite;
}

void PlateauSheet::SetCellBack(int row, int column, Rgb color) {
    if (HasCell(row, column)) {
        cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].back = color;
        Notify(Change::Cell, row, column);
    }
}

void PlateauSheet::SetPointLabel(int track, int point, const QString& label) {
    if (HasPoint(point)) {
        charts_[track].labels[static_cast<std::size_t>(point)] = label;
        Notify(Change::Point, track, point);
    }
}

void PlateauSheet::SetValue(int track, int series, int point, std::optional<double> value) {
    // The arrays have a spare slot 0 in both dimensions, so series and point index them directly,
    // without subtracting 1.
    if (HasPoint(point) && series >= 1 && series <= kSeries) {
        charts_[track].values[static_cast<std::size_t>(series)][static_cast<std::size_t>(point)] =
            value;
        Notify(Change::Point, track, point);
    }
}

void PlateauSheet::SetChartTitle(int track, const QString& title) {
    charts_[track].title = title;
    Notify(Change::ChartTitles, track, 0);
}

void PlateauSheet::SetCountAxisTitle(int track, const QString& title) {
    charts_[track].countAxisTitle = title;
    Notify(Change::ChartTitles, track, 0);
}

void PlateauSheet::SetCursor(int track, const Cursor& cursor) {
    cursors_[track] = cursor;
    Notify(Change::Cursor, track, 0);
}

void PlateauSheet::DisableCursors() {
    // Changing a copy of the cursor keeps its range, value and texts; storing it through SetCursor
    // also sends the notice.
    for (const int track : {1, 2}) {
        Cursor cursor = cursors_[track];
        cursor.enabled = false;
        SetCursor(track, cursor);
    }
}

void PlateauSheet::HideCursorStrips() {
    for (const int track : {1, 2}) {
        Cursor cursor = cursors_[track];
        cursor.stripVisible = false;
        SetCursor(track, cursor);
    }
}

void PlateauSheet::SetCaption(const QString& caption) {
    caption_ = caption;
    Notify(Change::Caption, 0, 0);
}

// Row 1 is the low HV itself: with a low of 1000 and a step of 20, row 4 gives 1000 + 3 x 20 =
// 1060.
int NominalHv(const Program& program, int row) {
    return program.PlateauHvLow + (row - 1) * program.PlateauHvStep;
}

void ClearPlateau(const Program& program, PlateauState& state, PlateauSheet& sheet, int track) {
    sheet.SetChartTitle(track, QString());
    sheet.SetCountAxisTitle(track, u"N[imp]"_s);
    for (int row = 1; row <= kPlateauPoints; ++row) {
        sheet.SetCell(row, 0, FormatNumber(row, u"0"));
        // The table part is not limited to the given track: columns 1 to 3 take in the HV and the
        // counts of both tracks, here and in the state's table below. The chart part touches the
        // given track alone.
        for (int column = 1; column < PlateauSheet::kColumns; ++column) {
            sheet.SetCell(row, column, QString());
            sheet.SetCellBack(row, column, kWhite);
        }
        sheet.SetPointLabel(track, row, FormatNumber(NominalHv(program, row), u"0"));
        sheet.SetValue(track, PlateauSheet::kMeasured, row, 0.0);
        sheet.SetValue(track, PlateauSheet::kFittedLine, row, std::nullopt);
        sheet.SetValue(track, PlateauSheet::kWorkingPoint, row, std::nullopt);
        for (int column = 1; column <= 3; ++column) {
            state.Table.Set(row, column, 0.0f);
        }
    }
}

}  // namespace kaven

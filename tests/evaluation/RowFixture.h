#pragma once

#include "QStringPrinter.h"
#include "app/RunTable.h"
#include "base/TextNumbers.h"

#include <QString>

#include <initializer_list>
#include <utility>

namespace kaven {

// Fills cells of one row: {column, text} pairs.
inline void FillRow(RunTable& table, int row,
                    std::initializer_list<std::pair<int, QString>> cells) {
    for (const auto& [column, text] : cells) {
        table.SetCell(row, column, text);
    }
}

// The number a result cell shows.
inline double Shown(const RunTable& table, int row, int column) {
    return LeadingNumber(ToDecimalPoint(table.Cell(row, column)));
}

}  // namespace kaven

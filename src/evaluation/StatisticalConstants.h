#pragma once

#include <QStringView>

#include <array>

namespace kaven {

// The quantiles of the normal distribution offered for k(1-alpha) and
// k(1-beta), rows 1..3 of both lists, with their confidence texts.
struct QuantileRow {
    QStringView confidence;  // as the list shows it, padded to 10 characters
    float quantile;
};
inline constexpr std::array<QuantileRow, 3> kQuantileRows = {{
    {u"0,99      ", 2.326f},
    {u"0,95      ", 1.645f},
    {u"0,90      ", 1.282f},
}};

// The list row (1..3) that a stored constant selects: the row with exactly
// that quantile, else row 3.
int QuantileRowFor(float stored);

// The quantile of list row 1..3.
float QuantileOfRow(int row);

}  // namespace kaven

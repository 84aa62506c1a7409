#pragma once

#include <optional>

namespace kaven {

// A history chart shows 20 points. Which entries they show, and how they are
// labelled: point r (1..20) shows entry first + r - 1 while r <= count; the
// points beyond count stay empty.
inline constexpr int kHistoryPoints = 20;

struct HistoryWindow {
    int first = 1;            // entry number of point 1
    int count = 0;            // entries shown, at most kHistoryPoints
    bool dateLabels = false;  // labelled with the entries' dates, else their numbers

    bool operator==(const HistoryWindow&) const = default;
};

// The chart drawn after reading `entries` entries: the first 20, or the last
// 20 of a longer history, labelled with their numbers.
HistoryWindow FirstHistoryWindow(int entries);

// The chart after the list's line `line` (0 for the first) was selected while
// `position` was the line selected before: the 20 entries from that line on,
// or the last 20 when fewer follow, labelled with their dates. Nothing when
// the chart stays as it is: the same line again, or a history of fewer than
// 20 entries.
std::optional<HistoryWindow> HistoryWindowAfterSelection(int entries, int position, int line);

}  // namespace kaven

/*
 * Picks the run of entries a chart shows from the entry count alone, so that no window reaches
 * past the last entry.
 */
#include "chambers/ui/HistoryWindowing.h"

#include <algorithm>

namespace kaven {

HistoryWindow FirstHistoryWindow(int entries) {
    if (entries <= kHistoryPoints) {
        return {1, std::max(entries, 0), false};
    }
    return {entries - kHistoryPoints + 1, kHistoryPoints, false};
}

std::optional<HistoryWindow> HistoryWindowAfterSelection(int entries, int position, int line) {
    if (line == position || entries < kHistoryPoints || line < 0) {
        return std::nullopt;
    }
    if (line < entries - kHistoryPoints) {
        return HistoryWindow{line + 1, kHistoryPoints, true};
    }
    return HistoryWindow{entries - kHistoryPoints + 1, kHistoryPoints, true};
}

}  // namespace kaven

#pragma once

#include <QByteArray>

#include <optional>

namespace kaven {

inline constexpr auto kPlacementFileName = "MDI_KAVEN.INI";

// The main window's placement as "MDI_KAVEN.INI" holds it: window state
// (0 normal, 1 minimised, 2 maximised) and the edges and size in twips.
// A value the file does not have stays empty.
struct Placement {
    std::optional<int> windowState;
    std::optional<int> top;
    std::optional<int> left;
    std::optional<int> width;
    std::optional<int> height;
};

// Ten lines, labels and values alternating; each value line is read for the
// number at its start, blanks skipped, and the labels are not checked. A short
// file gives the values it has.
Placement ParsePlacement(const QByteArray& bytes);

// The ten CR LF lines, each value with a blank in place of a plus sign.
QByteArray FormatPlacement(int windowState, int top, int left, int width, int height);

}  // namespace kaven

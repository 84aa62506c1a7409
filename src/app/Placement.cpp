/*
 * Converts the window placement between five numbers and label/value text. Values are matched by
 * position alone, so the order of kLabels, the Placement members and the array in FormatPlacement
 * must stay the same.
 */
#include "app/Placement.h"

#include "base/FileIo.h"
#include "base/TextNumbers.h"

#include <QString>

#include <array>
#include <cmath>
#include <limits>

namespace kaven {

namespace {

constexpr std::array<const char*, 5> kLabels = {
    "[FRM_hlavni WINDOWSTATE]", "[FRM_hlavni TOP]", "[FRM_hlavni LEFT]",
    "[FRM_hlavni WIDTH]", "[FRM_hlavni HEIGHT]",
};

std::optional<int> ValueOfLine(const QByteArray& line) {
    const double value = LeadingNumber(QString::fromLatin1(line));
    // Tested before the cast, since converting a double outside the range of int is undefined.
    // 2147483647 still passes, 1e10 leaves the value empty.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// 120 becomes " 120" and -60 stays "-60".
QByteArray ValueLine(int value) {
    return (value < 0 ? QByteArray() : QByteArray(" ")) + QByteArray::number(value);
}

}  // namespace

Placement ParsePlacement(const QByteArray& bytes) {
    const QList<QByteArray> lines = SplitLines(bytes);
    std::array<std::optional<int>, 5> values;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const qsizetype valueLine = 2 * static_cast<qsizetype>(i) + 1;
        if (valueLine < lines.size()) {
            values[i] = ValueOfLine(lines[valueLine]);
        }
    }
    return Placement{values[0], values[1], values[2], values[3], values[4]};
}

QByteArray FormatPlacement(int windowState, int top, int left, int width, int height) {
    const std::array<int, 5> values = {windowState, top, left, width, height};
    QList<QByteArray> lines;
    for (std::size_t i = 0; i < values.size(); ++i) {
        lines.append(QByteArray(kLabels[i]));
        lines.append(ValueLine(values[i]));
    }
    return JoinCrLf(lines);
}

}  // namespace kaven

#pragma once

#include <QByteArray>

#include <optional>

namespace kaven {

// Playing time of a RIFF/WAVE file in milliseconds, from its "fmt " chunk
// (byte rate) and the size of its "data" chunk; empty for anything else.
std::optional<int> WavDurationMs(const QByteArray& bytes);

}  // namespace kaven

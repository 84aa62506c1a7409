#pragma once

#include <QByteArray>

#include <optional>

namespace kaven {

// Playing time of a RIFF/WAVE file in milliseconds, from its "fmt " chunk
// (byte rate) and the size of its "data" chunk; empty for anything else.
std::optional<int> WavDurationMs(const QByteArray& bytes);

// The longest that playing a sound may hold up the program, ms: a damaged
// header cannot make STOP wait for days.
inline constexpr int kLongestSoundWaitMs = 10000;

// How long "play and wait" waits for the sound in `bytes`: its playing time,
// at most kLongestSoundWaitMs; 0 for anything that is no WAVE file.
int SoundWaitMs(const QByteArray& bytes);

}  // namespace kaven

#pragma once

#include <QByteArray>

#include <cstdint>
#include <span>
#include <vector>

namespace kaven {

// One struck note: a sine with two softer overtones that starts at once and
// dies away over its length, the way a small bell does.
struct Chime {
    double startS = 0;       // when it is struck, from the start of the sound
    double frequencyHz = 0;  // its pitch
    double lengthS = 0;      // until it is silent
    double level = 1;        // loudness against the other notes of the sound
};

inline constexpr int kToneSampleRate = 22050;

// The notes mixed into 16-bit samples at `sampleRate`, loudest sample at
// `peak` of full scale; the sound ends with the last note and starts and ends
// at silence, so it never clicks.
std::vector<std::int16_t> RenderChimes(std::span<const Chime> chimes, int sampleRate, double peak);

// A RIFF/WAVE file of 16-bit mono PCM samples.
QByteArray PcmWavFile(std::span<const std::int16_t> samples, int sampleRate);

// "stop.wav": the call of the finished notice (repeated every 2 s while the
// notice waits) and of every stop command, two falling notes.
QByteArray CallBackSound();

// "zvuky/hejty.wav": the "Stop měření" command's call, two quick rising notes
// like a shout of "hey, you".
QByteArray StopMenuSound();

}  // namespace kaven

#include "Tones.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kaven {

namespace {

constexpr double kAttackS = 0.004;
constexpr double kFadeS = 0.02;

void AppendLittleEndian(QByteArray& bytes, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xffu));
    }
}

// The note's loudness at `t` seconds after it was struck: a short rise, an
// exponential decay, and a last fade to exactly nothing at its end.
double Envelope(double t, double length) {
    if (t < 0 || t >= length) {
        return 0;
    }
    const double rise = std::min(1.0, t / kAttackS);
    const double decay = std::exp(-5.0 * t / length);
    const double fade = std::min(1.0, (length - t) / kFadeS);
    return rise * decay * fade;
}

}  // namespace

std::vector<std::int16_t> RenderChimes(std::span<const Chime> chimes, int sampleRate,
                                       double peak) {
    double endS = 0;
    for (const Chime& chime : chimes) {
        endS = std::max(endS, chime.startS + chime.lengthS);
    }
    const auto count = static_cast<std::size_t>(std::ceil(endS * sampleRate));
    std::vector<double> mix(count, 0.0);
    const double twoPi = 2 * std::numbers::pi;
    for (const Chime& chime : chimes) {
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / sampleRate - chime.startS;
            const double envelope = Envelope(t, chime.lengthS);
            if (envelope == 0) {
                continue;
            }
            // The overtones die away faster than the fundamental, which
            // makes the note sound struck rather than blown.
            const double phase = twoPi * chime.frequencyHz * t;
            const double value = std::sin(phase) + 0.35 * std::exp(-4.0 * t) * std::sin(2 * phase) +
                                 0.12 * std::exp(-8.0 * t) * std::sin(3 * phase);
            mix[i] += chime.level * envelope * value;
        }
    }
    double loudest = 0;
    for (const double value : mix) {
        loudest = std::max(loudest, std::abs(value));
    }
    const double scale = loudest > 0 ? peak * 32767.0 / loudest : 0.0;
    std::vector<std::int16_t> samples(count);
    std::transform(mix.begin(), mix.end(), samples.begin(), [scale](double value) {
        return static_cast<std::int16_t>(std::lround(value * scale));
    });
    return samples;
}

QByteArray PcmWavFile(std::span<const std::int16_t> samples, int sampleRate) {
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(44 + dataSize));
    bytes.append("RIFF");
    AppendLittleEndian(bytes, 36 + dataSize, 4);
    bytes.append("WAVEfmt ");
    AppendLittleEndian(bytes, 16, 4);     // size of the format chunk
    AppendLittleEndian(bytes, 1, 2);      // PCM
    AppendLittleEndian(bytes, 1, 2);      // mono
    AppendLittleEndian(bytes, rate, 4);
    AppendLittleEndian(bytes, rate * 2, 4);  // bytes per second
    AppendLittleEndian(bytes, 2, 2);      // bytes per sample frame
    AppendLittleEndian(bytes, 16, 2);     // bits per sample
    bytes.append("data");
    AppendLittleEndian(bytes, dataSize, 4);
    for (const std::int16_t sample : samples) {
        AppendLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    }
    return bytes;
}

QByteArray CallBackSound() {
    // E6 then C6, the second one longer: a door chime, heard across a lab.
    const Chime chimes[] = {{0.0, 1318.5, 0.45, 1.0}, {0.28, 1046.5, 0.62, 0.9}};
    return PcmWavFile(RenderChimes(chimes, kToneSampleRate, 0.7), kToneSampleRate);
}

QByteArray StopMenuSound() {
    // A4 then E5, short and close together.
    const Chime chimes[] = {{0.0, 440.0, 0.22, 1.0}, {0.16, 659.3, 0.38, 1.0}};
    return PcmWavFile(RenderChimes(chimes, kToneSampleRate, 0.7), kToneSampleRate);
}

}  // namespace kaven

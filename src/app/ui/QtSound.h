#pragma once

#include "app/Sound.h"

#include <memory>

class QSoundEffect;

namespace kaven {

class Clock;

// Sound through the system's audio outputs. Waiting for the end waits for the
// sound's own length (from its WAV header) through the clock, since the
// player's finished signal cannot be relied on.
class QtSound final : public Sound {
public:
    explicit QtSound(Clock& clock);
    ~QtSound() override;

    int DeviceCount() const override;
    void Play(const QString& path, bool wait) override;

private:
    Clock& clock_;
    std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace kaven

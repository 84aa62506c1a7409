#pragma once

#include "app/Sound.h"

#include <memory>

#ifndef Q_OS_WIN
class QSoundEffect;
#endif

namespace kaven {

class Clock;

// Sound through the system's audio outputs: Qt Multimedia, on Windows the
// system's own sound call (PlaySound). Waiting for the end waits for the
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
#ifndef Q_OS_WIN
    std::unique_ptr<QSoundEffect> effect_;
#endif
};

}  // namespace kaven

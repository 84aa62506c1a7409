#pragma once

#include <QString>

namespace kaven {

class Sound {
public:
    virtual ~Sound() = default;

    // Number of sound output devices of the system.
    virtual int DeviceCount() const = 0;
    // Plays a WAV file; with `wait`, returns when it has finished.
    virtual void Play(const QString& path, bool wait) = 0;
};

}  // namespace kaven

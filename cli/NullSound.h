#pragma once

#include "app/Sound.h"

namespace kaven {

// The headless tool has no sound output.
class NullSound final : public Sound {
public:
    int DeviceCount() const override { return 0; }
    void Play(const QString&, bool) override {}
};

}  // namespace kaven

/*
 * Plays a sound file through one reused player and, on request, holds the caller for the length
 * worked out from the file's bytes while the clock keeps pumping.
 */
#include "app/ui/QtSound.h"

#include "app/Clock.h"
#include "base/FileIo.h"
#include "base/WavDuration.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace kaven {

QtSound::QtSound(Clock& clock) : clock_(clock) {}

QtSound::~QtSound() = default;

int QtSound::DeviceCount() const { return static_cast<int>(QMediaDevices::audioOutputs().size()); }

void QtSound::Play(const QString& path, bool wait) {
    // A file that cannot be read or is larger than 16 MiB ends the call silently, before a sound
    // still playing is stopped.
    const FileContent content = ReadWholeFile(path, 16 * 1024 * 1024);
    if (!content.ok) {
        return;
    }
    if (!effect_) {
        effect_ = std::make_unique<QSoundEffect>();
    }
    effect_->stop();
    effect_->setSource(QUrl::fromLocalFile(path));
    effect_->play();
    if (!wait) {
        return;
    }
    const int duration = SoundWaitMs(content.bytes);
    const qint64 end = clock_.MonotonicMs() + duration;
    while (clock_.MonotonicMs() < end) {
        clock_.Pump(static_cast<int>(std::min<qint64>(50, end - clock_.MonotonicMs())));
    }
}

}  // namespace kaven

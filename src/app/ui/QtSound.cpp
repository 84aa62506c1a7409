/*
 * Plays a sound file without blocking and, when asked, then holds the caller for the sound's
 * length while the clock keeps pumping. The file is read first, so one that cannot be read is
 * skipped silently and its bytes are at hand for the length.
 */
#include "app/ui/QtSound.h"

#include "app/Clock.h"
#include "base/FileIo.h"
#include "base/WavDuration.h"

#include <algorithm>
#include <string>

#ifdef Q_OS_WIN
#include <QDir>

#include <windows.h>
#include <mmsystem.h>
#else
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>
#endif

namespace kaven {

QtSound::QtSound(Clock& clock) : clock_(clock) {}

// Defined here because unique_ptr needs the complete QSoundEffect to delete it.
QtSound::~QtSound() = default;

#ifdef Q_OS_WIN
int QtSound::DeviceCount() const { return static_cast<int>(waveOutGetNumDevs()); }
#else
int QtSound::DeviceCount() const { return static_cast<int>(QMediaDevices::audioOutputs().size()); }
#endif

void QtSound::Play(const QString& path, bool wait) {
    const FileContent content = ReadWholeFile(path, 16 * 1024 * 1024);
    if (!content.ok) {
        return;
    }
#ifdef Q_OS_WIN
    // Asynchronous, so that the wait below goes through the clock; a new
    // sound ends the one still playing.
    const std::wstring file = QDir::toNativeSeparators(path).toStdWString();
    PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT);
#else
    // Kept as a member, since a local effect would be destroyed on return and cut the sound off.
    if (!effect_) {
        effect_ = std::make_unique<QSoundEffect>();
    }
    effect_->stop();
    effect_->setSource(QUrl::fromLocalFile(path));
    effect_->play();
#endif
    if (!wait) {
        return;
    }
    const int duration = SoundWaitMs(content.bytes);
    const qint64 end = clock_.MonotonicMs() + duration;
    while (clock_.MonotonicMs() < end) {
        // Slices of at most 50 ms: a wait of 120 ms pumps about 50, 50 and 20.
        clock_.Pump(static_cast<int>(std::min<qint64>(50, end - clock_.MonotonicMs())));
    }
}

}  // namespace kaven

#include "app/QtClock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace kaven {

QtClock::QtClock() { monotonic_.start(); }

QDateTime QtClock::Now() const { return QDateTime::currentDateTime(); }

qint64 QtClock::MonotonicMs() const { return monotonic_.elapsed(); }

void QtClock::Pump(int maxMs) {
    if (QCoreApplication::instance() == nullptr) {
        return;
    }
    // processEvents with a time bound spins instead of sleeping, so the bound
    // comes from a timer whose event wakes the waiting loop.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(std::max(0, maxMs));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace kaven

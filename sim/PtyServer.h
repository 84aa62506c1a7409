#pragma once

#include "InstrumentModel.h"

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>

#include <memory>

namespace kaven::sim {

// Serves the simulated instrument on a pseudo-terminal: the program opens the
// device path like any serial port. The master side is raw from the start,
// a descriptor of the device stays open so that the line never drops while
// the program closes and reopens it, and writing never blocks.
class PtyServer : public QObject {
    Q_OBJECT

public:
    explicit PtyServer(InstrumentModel& model);
    ~PtyServer() override;

    // Opens the pseudo-terminal; false with `error` set when it cannot.
    bool Start(QString& error);
    QString DevicePath() const { return device_; }
    // Writes a line per attention byte and frame taken into `path`.
    bool Record(const QString& path);

Q_SIGNALS:
    // The simulated device has disappeared (the vanish fault).
    void Vanished();

private:
    void OnReadable();
    void Flush();
    void Schedule();

    InstrumentModel& model_;
    QElapsedTimer clock_;
    int master_ = -1;
    int keeper_ = -1;
    QString device_;
    std::unique_ptr<QSocketNotifier> readable_;
    QTimer flushTimer_;
    QByteArray unsent_;
    std::unique_ptr<QFile> record_;
};

}  // namespace kaven::sim

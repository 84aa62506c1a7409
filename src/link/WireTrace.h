#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

namespace kaven {

// A log of every byte on the instrument's port, for service work: one line
// per 16 bytes with the time in seconds since the log was started (a
// monotonic clock), the direction, the offset within the piece, the bytes in
// hexadecimal and as text (a dot for what is not printable). When the file
// reaches `rotateBytes` it is renamed to FILE.1, replacing an older one, and
// a new FILE is begun, so the log never grows beyond twice that size.
class WireTrace {
public:
    static constexpr qint64 kRotateBytes = 1024 * 1024;

    enum class Direction { Sent, Received, Dropped };

    explicit WireTrace(QString path, qint64 rotateBytes = kRotateBytes);

    // False when the file cannot be written.
    bool Ok() const { return file_.isOpen(); }
    const QString& Path() const { return path_; }

    void Record(Direction direction, const QByteArray& bytes);
    // A line of its own: the port opened, closed, lost.
    void Note(const QString& text);

private:
    void Line(const QByteArray& line);
    bool Open();

    QString path_;
    qint64 rotateBytes_;
    QFile file_;
    QElapsedTimer clock_;
};

}  // namespace kaven

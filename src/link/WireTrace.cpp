/*
 * Turns notes and byte blocks into stamped text lines appended to a file. Both kinds pass through
 * Line(), which alone rotates the file, so a block may be split between the old file and the new
 * one. The file is unbuffered, so lines do not wait in Qt's memory.
 */
#include "link/WireTrace.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

constexpr int kBytesPerLine = 16;

QByteArray Stamp(const QElapsedTimer& clock) {
    const qint64 us = clock.nsecsElapsed() / 1000;
    // Seconds with six decimals, padded to 14 columns: 1234567890 ns gives 1234567 us and the text
    // "1.234567" behind six blanks.
    return QByteArray::number(static_cast<double>(us) / 1e6, 'f', 6).rightJustified(14, ' ');
}

}  // namespace

WireTrace::WireTrace(QString path, qint64 rotateBytes)
    : path_(std::move(path)), rotateBytes_(rotateBytes), file_(path_) {
    clock_.start();
    if (Open()) {
        Note(u"záznam komunikace zahájen "_s +
             QDateTime::currentDateTime().toString(u"dd.MM.yyyy hh:mm:ss"_s) +
             u"; čas v sekundách od zahájení"_s);
    }
}

bool WireTrace::Open() {
    return file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

void WireTrace::Line(const QByteArray& line) {
    if (!file_.isOpen()) {
        return;
    }
    // The size is tested before writing, so a line that would cross the limit opens the new file.
    // An empty file takes even an overlong line, which would otherwise rotate again and again.
    if (file_.size() + line.size() > rotateBytes_ && file_.size() > 0) {
        file_.close();
        const QString older = path_ + u".1"_s;
        // QFile::rename() does not overwrite, so the older file must go first.
        QFile::remove(older);
        QFile::rename(path_, older);
        if (!Open()) {
            // This line is lost, and later ones too, since the file stays closed.
            return;
        }
    }
    file_.write(line);
}

void WireTrace::Note(const QString& text) { Line(Stamp(clock_) + " -- " + text.toUtf8() + '\n'); }

void WireTrace::Record(Direction direction, const QByteArray& bytes) {
    if (bytes.isEmpty()) {
        return;
    }
    const QByteArray stamp = Stamp(clock_);
    const char* name = direction == Direction::Sent       ? " TX "
                       : direction == Direction::Received ? " RX "
                                                          : " RX-zahozeno ";
    // Offsets are decimal and a block shares one stamp: 20 bytes give a line at 0000 and one at
    // 0016, whose 4 bytes are followed by 36 blanks to keep the text column aligned.
    for (qsizetype at = 0; at < bytes.size(); at += kBytesPerLine) {
        const QByteArray piece = bytes.mid(at, kBytesPerLine);
        QByteArray line = stamp + name + QByteArray::number(at).rightJustified(4, '0') + "  ";
        QByteArray text;
        for (const char c : piece) {
            const auto b = static_cast<unsigned char>(c);
            line += QByteArray::number(b, 16).rightJustified(2, '0').toUpper() + ' ';
            text += b >= 0x20 && b < 0x7F ? c : '.';
        }
        line += QByteArray((kBytesPerLine - piece.size()) * 3, ' ') + " |" + text + "|\n";
        Line(line);
    }
}

}  // namespace kaven

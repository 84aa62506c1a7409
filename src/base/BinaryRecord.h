#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kaven {

// Fields of the program's binary files at 1-based byte positions: 16-bit
// signed little-endian integers, 32-bit IEEE single-precision little-endian
// reals, fixed-width CP1250 text padded with blanks, and booleans stored as
// the integers -1 (true) and 0 (false).
//
// Reading past the end yields zero bytes for numbers and blanks for text, the
// way a field beyond the end of a short file loads; Covers() tells whether a
// field is really there. Writing past the end grows the record with zeros, and
// writing never touches bytes outside the field written.
class BinaryRecord {
public:
    BinaryRecord() = default;
    explicit BinaryRecord(QByteArray bytes) : bytes_(std::move(bytes)) {}

    const QByteArray& Bytes() const { return bytes_; }
    qsizetype Size() const { return bytes_.size(); }
    bool Covers(qsizetype position, qsizetype width) const;

    std::int16_t Int16(qsizetype position) const;
    float Single(qsizetype position) const;
    QString Text(qsizetype position, qsizetype width) const;
    bool Boolean(qsizetype position) const { return Int16(position) != 0; }

    void SetInt16(qsizetype position, std::int16_t value);
    void SetSingle(qsizetype position, float value);
    // Cut to `width` characters or padded on the right with blanks.
    void SetText(qsizetype position, qsizetype width, const QString& text);
    void SetBoolean(qsizetype position, bool value) {
        SetInt16(position, value ? std::int16_t{-1} : std::int16_t{0});
    }
    void SetBytes(qsizetype position, const QByteArray& bytes);

private:
    unsigned char ByteAt(qsizetype position) const;
    QByteArray bytes_;
};

// Blank padding and cutting of a fixed-width text field, in characters.
QString FixedWidth(const QString& text, qsizetype width);

}  // namespace kaven

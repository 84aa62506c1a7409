/*
 * Reads and writes fields at fixed places in a byte array, building numbers byte by byte so the
 * machine's own byte order does not matter. Numbers are read through ByteAt(), and the setters all
 * end in SetBytes(), the one place where the record grows. Reads give no sign of a missing field,
 * so a caller who must know asks Covers() first.
 */
#include "base/BinaryRecord.h"

#include "base/Cp1250.h"

#include <bit>

namespace kaven {

bool BinaryRecord::Covers(qsizetype position, qsizetype width) const {
    // In a record of 10 bytes a field of width 2 is covered at position 9 (8 + 2 = 10) but not at
    // 10 (9 + 2 = 11).
    return position >= 1 && position - 1 + width <= bytes_.size();
}

unsigned char BinaryRecord::ByteAt(qsizetype position) const {
    if (position < 1 || position > bytes_.size()) {
        return 0;
    }
    return static_cast<unsigned char>(bytes_[position - 1]);
}

std::int16_t BinaryRecord::Int16(qsizetype position) const {
    const auto low = static_cast<unsigned>(ByteAt(position));
    const auto high = static_cast<unsigned>(ByteAt(position + 1));
    // The bytes FE FF make 0xFFFE, which as a signed number is -2.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8u)));
}

float BinaryRecord::Single(qsizetype position) const {
    std::uint32_t bits = 0;
    // Goes from the last byte to the first, so the byte at `position` ends in the lowest eight
    // bits.
    for (int i = 3; i >= 0; --i) {
        bits = (bits << 8u) | ByteAt(position + i);
    }
    return std::bit_cast<float>(bits);
}

QString BinaryRecord::Text(qsizetype position, qsizetype width) const {
    QByteArray raw(width, ' ');
    for (qsizetype i = 0; i < width; ++i) {
        // Checked for each byte, so a field cut off by the end keeps the bytes that are there.
        if (position + i >= 1 && position + i <= bytes_.size()) {
            raw[i] = bytes_[position - 1 + i];
        }
    }
    return FromCp1250(raw);
}

void BinaryRecord::SetBytes(qsizetype position, const QByteArray& bytes) {
    // Needs a position of at least 1. Two bytes written at position 8 of a 4-byte record give an
    // end of 9: five zeros are appended, then bytes 8 and 9 replaced.
    const qsizetype end = position - 1 + bytes.size();
    if (end > bytes_.size()) {
        bytes_.append(QByteArray(end - bytes_.size(), '\0'));
    }
    bytes_.replace(position - 1, bytes.size(), bytes);
}

void BinaryRecord::SetInt16(qsizetype position, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    QByteArray bytes(2, '\0');
    bytes[0] = static_cast<char>(bits & 0xFFu);
    bytes[1] = static_cast<char>(bits >> 8u);
    SetBytes(position, bytes);
}

void BinaryRecord::SetSingle(qsizetype position, float value) {
    auto bits = std::bit_cast<std::uint32_t>(value);
    QByteArray bytes(4, '\0');
    for (qsizetype i = 0; i < 4; ++i) {
        bytes[i] = static_cast<char>(bits & 0xFFu);
        bits >>= 8u;
    }
    SetBytes(position, bytes);
}

void BinaryRecord::SetText(qsizetype position, qsizetype width, const QString& text) {
    // The width is counted in characters before encoding; the field keeps its size in bytes
    // because the code page uses one byte per character.
    SetBytes(position, ToCp1250(FixedWidth(text, width)));
}

QString FixedWidth(const QString& text, qsizetype width) {
    return text.left(width).leftJustified(width, u' ');
}

}  // namespace kaven

/*
 * Writes and reads a spectrum set as a text file of numbers: the time first, then the channels of
 * the raw spectra. SpectrumFileIo is the entry point; saving goes through SpectrumFileBytes,
 * loading through ParseSpectrumFile and then TakeSpectrumFileValues. Parsing touches no program
 * state and returns the numbers it got along with an error text, so a damaged file still yields
 * its leading part. Failures are shown to the operator and returned as false.
 */
#include "spectra/SpectrumFile.h"

#include "app/Operator.h"
#include "app/Program.h"
#include "app/SaveFile.h"
#include "base/Cp1250.h"
#include "base/FileIo.h"
#include "base/NumberFormat.h"
#include "base/Rounding.h"

#include <charconv>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// A real spectrum file is a few kilobytes; anything this large is not one.
constexpr qint64 kReadLimit = 16 * 1024 * 1024;

// A value that is not negative gets a blank where the minus would stand: 42 becomes " 42 " and -5
// becomes "-5 ", each followed by CR LF.
void AppendNumber(QByteArray& bytes, double value) {
    if (value >= 0) {
        bytes += ' ';
    }
    bytes += FormatNumber(value, u"0").toLatin1();
    bytes += " \r\n";
}

// Commas count as blanks, so several in a row separate two numbers and do not stand for an empty
// one.
bool IsSeparator(char c) {
    return c == ' ' || c == ',' || c == '\r' || c == '\n' || c == '\t' || c == '\v' || c == '\f';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number filling the whole token: optional sign, digits with an
// optional fraction, optional exponent.
std::optional<double> TokenValue(QByteArrayView token) {
    const char* p = token.data();
    const char* const end = p + token.size();
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    // The sign is handled by hand because from_chars does not accept a leading plus.
    const char* const start = p;
    int digits = 0;
    while (p != end && IsDigit(*p)) {
        ++p;
        ++digits;
    }
    if (p != end && *p == '.') {
        ++p;
        while (p != end && IsDigit(*p)) {
            ++p;
            ++digits;
        }
    }
    // Digits on either side of the point are enough: "5." and ".5" pass, while "." or a lone sign
    // does not.
    if (digits == 0) {
        return std::nullopt;
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) {
            ++p;
        }
        if (p == end || !IsDigit(*p)) {
            return std::nullopt;
        }
        while (p != end && IsDigit(*p)) {
            ++p;
        }
    }
    // The scan above must reach the end of the token; it also keeps out "inf" and "nan", which
    // from_chars would take.
    if (p != end) {
        return std::nullopt;
    }
    double value = 0;
    const auto result = std::from_chars(start, end, value);
    // A number too large for a double becomes infinity, so the caller reports it as out of range
    // and not as no number.
    if (result.ec == std::errc::result_out_of_range) {
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

// A token as it may appear in a message: short, and without control bytes.
QString Shown(QByteArrayView token) {
    constexpr qsizetype kShown = 16;
    QString text = FromCp1250(token.first(std::min(token.size(), kShown)).toByteArray());
    for (QChar& c : text) {
        if (!c.isPrint()) {
            c = u'?';
        }
    }
    return token.size() > kShown ? text + u"..."_s : text;
}

void Report(Program& program, const QString& reason) {
    program.Op.ShowMessage(MessageIcon::Error, QString(),
                           u"Chyba při práci se souborem spekter - "_s + reason);
}

}  // namespace

QByteArray SpectrumFileBytes(const SpectrumSet& set) {
    QByteArray bytes;
    bytes.reserve(kSpectrumFileNumbers * 9);
    AppendNumber(bytes, set.SpectrumTime);
    // Channels are stored from index 1, because place 0 of the file belongs to the time.
    for (std::size_t i = 1; i <= 2 * kChannels; ++i) {
        AppendNumber(bytes, set.RawSpectra[i]);
    }
    return bytes;
}

// Stops at the first bad number, with count telling how many before it are valid. Text after the
// last expected number is not looked at.
SpectrumFileValues ParseSpectrumFile(QByteArrayView bytes) {
    SpectrumFileValues values;
    qsizetype i = 0;
    const qsizetype size = bytes.size();
    while (values.count < kSpectrumFileNumbers) {
        while (i < size && IsSeparator(bytes[i])) {
            ++i;
        }
        if (i == size) {
            values.error = u"Neočekávaný konec souboru po %1 z %2 čísel"_s.arg(values.count)
                               .arg(kSpectrumFileNumbers);
            return values;
        }
        const qsizetype start = i;
        while (i < size && !IsSeparator(bytes[i])) {
            ++i;
        }
        const QByteArrayView token = bytes.sliced(start, i - start);
        const int place = values.count + 1;
        const std::optional<double> value = TokenValue(token);
        if (!value) {
            values.error = u"Není číslo: \"%1\" (číslo %2 z %3)"_s.arg(Shown(token))
                               .arg(place)
                               .arg(kSpectrumFileNumbers);
            return values;
        }
        // Rounding comes before the range test, so a time of 32767.4 becomes 32767 and fits.
        // Infinity skips the rounding and fails the test.
        const double rounded = std::isfinite(*value) ? RoundHalfEven(*value) : *value;
        const bool fits = values.count == 0
                              ? rounded >= std::numeric_limits<std::int16_t>::min() &&
                                    rounded <= std::numeric_limits<std::int16_t>::max()
                              : rounded >= 0 && rounded <= std::numeric_limits<std::int32_t>::max();
        if (!fits) {
            values.error = u"Číslo mimo rozsah: %1 (číslo %2 z %3)"_s.arg(Shown(token))
                               .arg(place)
                               .arg(kSpectrumFileNumbers);
            return values;
        }
        if (values.count == 0) {
            values.time = static_cast<std::int16_t>(rounded);
        } else {
            values.raw[static_cast<std::size_t>(values.count)] = static_cast<std::int32_t>(rounded);
        }
        ++values.count;
    }
    return values;
}

// Copies only what was read: with count 3 the time and RawSpectra[1] and [2] are set, and the
// remaining channels keep their old values.
void TakeSpectrumFileValues(const SpectrumFileValues& values, SpectrumSet& set) {
    if (values.count >= 1) {
        set.SpectrumTime = values.time;
    }
    for (int i = 1; i < values.count; ++i) {
        set.RawSpectra[static_cast<std::size_t>(i)] = values.raw[static_cast<std::size_t>(i)];
    }
}

// Mode 0 saves, mode 1 loads; any other mode does nothing and returns true.
bool SpectrumFileIo(Program& program, int mode, const QString& path) {
    if (mode == 0) {
        if (const auto failure =
                SaveProgramFile(program, path, SpectrumFileBytes(program.Spectrum))) {
            Report(program, failure->reason);
            return false;
        }
        return true;
    }
    if (mode == 1) {
        const FileContent content = ReadWholeFile(path, kReadLimit);
        if (!content.ok) {
            Report(program, content.error);
            return false;
        }
        const SpectrumFileValues values = ParseSpectrumFile(content.bytes);
        // The values are taken before the error is tested, so false can mean a partly replaced
        // spectrum; a file that could not be read changes nothing.
        TakeSpectrumFileValues(values, program.Spectrum);
        if (!values.error.isEmpty()) {
            Report(program, values.error);
            return false;
        }
        return true;
    }
    return true;
}

}  // namespace kaven

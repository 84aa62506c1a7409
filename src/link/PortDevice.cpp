/*
 * Finds the system device behind a port number and handles the line settings as text and as time
 * on the wire. Outside Windows a device name comes from an environment variable, then from the
 * port map, then from a default. Names from the first two are checked for control characters; a
 * bad one yields a message for the operator with the name made readable.
 */
#include "link/PortDevice.h"

#include "base/FileIo.h"

#include <QDir>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kaven {

namespace {

// The name as the operator can read it: control characters as \xNN.
QString Escaped(const QString& name) {
    QString shown;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            // Padded to two digits, so a line feed is shown as \x0a.
            shown += u"\\x"_s + QString::number(c.unicode(), 16).rightJustified(2, u'0');
        } else {
            shown += c;
        }
    }
    return shown;
}

// Expects a name that is not empty: an empty one would be refused too, but with a message that
// speaks of a control character. Both callers leave empty names out beforehand.
PortDevice Checked(const QString& name, const QString& source, int number) {
    if (DeviceNameAcceptable(name)) {
        return {name, {}};
    }
    return {Escaped(name),
            u"Název zařízení portu COM"_s + QString::number(number) + u" ("_s + source + u": „"_s +
                Escaped(name) +
                u"“) obsahuje řídicí znak, port proto nebyl otevřen. Opravte název zařízení a spusťte kontrolu komunikace znovu."_s};
}

}  // namespace

bool DeviceNameAcceptable(const QString& name) {
    if (name.isEmpty()) {
        return false;
    }
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return false;
        }
    }
    return true;
}

std::optional<QByteArray> PortMapEntry(const QByteArray& map, int number) {
    // An editor may begin the file with a UTF-8 byte-order mark.
    const QByteArray text = map.startsWith("\xEF\xBB\xBF") ? map.mid(3) : map;
    for (const QByteArray& line : SplitLines(text)) {
        const qsizetype equals = line.indexOf('=');
        // Skips lines with no "=" and lines with nothing before it.
        if (equals <= 0) {
            continue;
        }
        bool ok = false;
        // A failed conversion gives 0, so without the flag a text key would match port number 0.
        if (line.left(equals).trimmed().toInt(&ok) != number || !ok) {
            continue;
        }
        // Split at the first "=" only, so a device name may contain another. "3 = /dev/ttyUSB0"
        // gives "/dev/ttyUSB0" for port 3.
        const QByteArray device = line.mid(equals + 1).trimmed();
        // An entry without a device is passed over and the search goes on; otherwise the first
        // match wins.
        if (!device.isEmpty()) {
            return device;
        }
    }
    return std::nullopt;
}

std::optional<PortDevice> MappedPortDevice(const QByteArray& map, int number) {
    if (const auto device = PortMapEntry(map, number)) {
        return Checked(QString::fromLocal8Bit(*device), u"soubor porty.ini"_s, number);
    }
    return std::nullopt;
}

PortDevice ResolvePortDevice(int number, const QString& programFolder) {
#ifdef Q_OS_WIN
    static_cast<void>(programFolder);
    return {u"COM"_s + QString::number(number), {}};
#else
    const QByteArray variableName = "KAVEN_COM" + QByteArray::number(number);
    const QString variable = qEnvironmentVariable(variableName.constData());
    if (!variable.isEmpty()) {
        // A refused name is returned with its message; the map and the default are not tried in
        // its place.
        return Checked(variable, u"proměnná prostředí "_s + QString::fromLatin1(variableName), number);
    }
    const FileContent map = ReadWholeFile(QDir(programFolder).filePath(u"porty.ini"_s), 64 * 1024);
    if (map.ok) {
        if (auto device = MappedPortDevice(map.bytes, number)) {
            return *std::move(device);
        }
    }
    // COM numbers start at 1 and ttyS numbers at 0, so port 1 is /dev/ttyS0.
    return {u"/dev/ttyS"_s + QString::number(number - 1), {}};
#endif
}

QString PortDeviceName(int number, const QString& programFolder) {
    // The message is dropped, so a refused name arrives here in its escaped form with no sign that
    // it was refused.
    return ResolvePortDevice(number, programFolder).name;
}

std::optional<PortParameters> ParsePortParameters(const QString& text) {
    const QStringList parts = text.split(u',');
    if (parts.size() != 4) {
        return std::nullopt;
    }
    PortParameters p;
    bool okBaud = false;
    bool okData = false;
    bool okStop = false;
    p.baud = parts[0].trimmed().toInt(&okBaud);
    const QString parity = parts[1].trimmed().toLower();
    p.dataBits = parts[2].trimmed().toInt(&okData);
    p.stopBits = parts[3].trimmed().toDouble(&okStop);
    // The length test on the parity is needed because the search alone would also accept an empty
    // text or a run such as "eo". "9600,N,8,1" passes as 9600, 'n', 8 and 1.
    if (!okBaud || !okData || !okStop || p.baud <= 0 || parity.size() != 1 ||
        !u"eonms"_s.contains(parity) || p.dataBits < 5 || p.dataBits > 8 ||
        (p.stopBits != 1 && p.stopBits != 1.5 && p.stopBits != 2)) {
        return std::nullopt;
    }
    p.parity = static_cast<char>(parity[0].unicode());
    return p;
}

// Writes the form that ParsePortParameters reads; 1.5 stop bits are spelled out because the cast
// to int would make them 1.
QString FormatPortParameters(const PortParameters& p) {
    return u"%1,%2,%3,%4"_s.arg(p.baud)
        .arg(QChar(QLatin1Char(p.parity)))
        .arg(p.dataBits)
        .arg(p.stopBits == 1.5 ? u"1.5"_s : QString::number(static_cast<int>(p.stopBits)));
}

double WireMs(const PortParameters& p, int bytes) {
    // One start bit, the data bits, a parity bit unless parity is 'n', and the stop bits: 8n1 is
    // 10 bits, so 1027 bytes at 9600 bit/s take about 1070 ms. The speed must not be 0.
    const double bits = 1.0 + p.dataBits + (p.parity == 'n' ? 0.0 : 1.0) + p.stopBits;
    return 1000.0 * bits * bytes / p.baud;
}

}  // namespace kaven

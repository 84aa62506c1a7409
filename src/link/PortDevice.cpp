#include "link/PortDevice.h"

#include "base/FileIo.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kaven {

QString PortDeviceName(int number, const QString& programFolder) {
#ifdef Q_OS_WIN
    static_cast<void>(programFolder);
    return u"COM"_s + QString::number(number);
#else
    const QString variable = qEnvironmentVariable(("KAVEN_COM" + QByteArray::number(number)).constData());
    if (!variable.isEmpty()) {
        return variable;
    }
    const FileContent map = ReadWholeFile(QDir(programFolder).filePath(u"porty.ini"_s), 64 * 1024);
    if (map.ok) {
        for (const QByteArray& line : SplitLines(map.bytes)) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0 && line.left(equals).trimmed().toInt() == number) {
                const QString device = QString::fromLocal8Bit(line.mid(equals + 1).trimmed());
                if (!device.isEmpty()) {
                    return device;
                }
            }
        }
    }
    return u"/dev/ttyS"_s + QString::number(number - 1);
#endif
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
    if (!okBaud || !okData || !okStop || p.baud <= 0 || parity.size() != 1 ||
        !u"eonms"_s.contains(parity) || p.dataBits < 5 || p.dataBits > 8 ||
        (p.stopBits != 1 && p.stopBits != 1.5 && p.stopBits != 2)) {
        return std::nullopt;
    }
    p.parity = static_cast<char>(parity[0].unicode());
    return p;
}

QString FormatPortParameters(const PortParameters& p) {
    return u"%1,%2,%3,%4"_s.arg(p.baud)
        .arg(QChar(QLatin1Char(p.parity)))
        .arg(p.dataBits)
        .arg(p.stopBits == 1.5 ? u"1.5"_s : QString::number(static_cast<int>(p.stopBits)));
}

}  // namespace kaven

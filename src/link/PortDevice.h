#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace kaven {

// The device behind port number n: "COMn" on Windows; elsewhere the
// environment variable KAVEN_COMn, else a line "n=DEVICE" of "porty.ini" in
// the program folder, else /dev/ttyS(n-1). A name that holds a NUL or
// another control character is never opened: `refusal` then says why, in
// words for the operator, and `name` shows it with those characters escaped.
struct PortDevice {
    QString name;
    QString refusal;
};
PortDevice ResolvePortDevice(int number, const QString& programFolder);
QString PortDeviceName(int number, const QString& programFolder);

// The device that the text of "porty.ini" names for port `number`, as
// written (trimmed); nothing when no line names one.
std::optional<QByteArray> PortMapEntry(const QByteArray& map, int number);
// The same as a device to open, or refused.
std::optional<PortDevice> MappedPortDevice(const QByteArray& map, int number);

// Whether a device name may be handed to the serial port: not empty, and no
// NUL or other control character.
bool DeviceNameAcceptable(const QString& name);

// A port's parameter text, speed, parity letter (e, o, n, m or s), data bits
// and stop bits joined by commas: "9600,n,8,1".
struct PortParameters {
    int baud = 9600;
    char parity = 'n';
    int dataBits = 8;
    double stopBits = 1;
};

// Empty when the text is not of that form.
std::optional<PortParameters> ParsePortParameters(const QString& text);
QString FormatPortParameters(const PortParameters& parameters);

// Milliseconds that `bytes` characters take on the line: a start bit, the
// data bits, the parity bit and the stop bits each.
double WireMs(const PortParameters& parameters, int bytes);

}  // namespace kaven

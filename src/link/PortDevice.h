#pragma once

#include <QString>

#include <optional>

namespace kaven {

// The device behind port number n: "COMn" on Windows; elsewhere the
// environment variable KAVEN_COMn, else a line "n=DEVICE" of "porty.ini" in
// the program folder, else /dev/ttyS(n-1).
QString PortDeviceName(int number, const QString& programFolder);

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

}  // namespace kaven

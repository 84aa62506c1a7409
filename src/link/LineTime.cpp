/*
 * Derives the time of one byte from the port's parameter text, using the default parameters when
 * that text cannot be parsed.
 */
#include "link/LineTime.h"

#include "app/Program.h"
#include "app/SerialPort.h"
#include "link/PortDevice.h"

namespace kaven {

double ByteSeconds(const Program& program) {
    if (program.settings.PortNumber == 0) {
        return 0.0;
    }
    const PortParameters line =
        ParsePortParameters(program.Port.Parameters()).value_or(PortParameters{});
    // With 8n1 this is 10 bits, about 1.04 ms at 9600 bit/s.
    const double bits = 1 + line.dataBits + (line.parity == 'n' ? 0 : 1) + line.stopBits;
    return line.baud > 0 ? bits / line.baud : 0.0;
}

}  // namespace kaven

// "porty.ini": for any bytes and every port number, the device named is the
// trimmed text after "n=" of a line, and a name is handed to the serial port
// only without NUL or other control characters; a refused one is shown to the
// operator with those characters escaped.
#include "FuzzSupport.h"
#include "link/PortDevice.h"

namespace {

bool Printable(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace

KAVEN_FUZZ_ENTRY {
    using namespace kaven;
    const QByteArray map = fuzz::Bytes(data, size);
    for (int number = 0; number <= 17; ++number) {
        const auto entry = PortMapEntry(map, number);
        const auto device = MappedPortDevice(map, number);
        KAVEN_FUZZ_CHECK(entry.has_value() == device.has_value());
        if (!entry) {
            continue;
        }
        KAVEN_FUZZ_CHECK(!entry->isEmpty());
        KAVEN_FUZZ_CHECK(*entry == entry->trimmed());
        KAVEN_FUZZ_CHECK(!entry->contains('\n'));
        // a carriage return inside a line stays in the name, which refuses it
        if (entry->contains('\r')) {
            KAVEN_FUZZ_CHECK(!device->refusal.isEmpty());
        }
        KAVEN_FUZZ_CHECK(map.contains(*entry));
        KAVEN_FUZZ_CHECK(Printable(device->name));
        KAVEN_FUZZ_CHECK(Printable(device->refusal));
        KAVEN_FUZZ_CHECK(device->refusal.isEmpty() == DeviceNameAcceptable(QString::fromLocal8Bit(*entry)));
        if (device->refusal.isEmpty()) {
            KAVEN_FUZZ_CHECK(device->name == QString::fromLocal8Bit(*entry));
        }
    }
    return 0;
}

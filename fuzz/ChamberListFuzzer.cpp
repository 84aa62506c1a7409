// "komory.cfg": any bytes give only records that lie whole in the file, and
// saving the register that was read over the same file gives the file back,
// byte for byte, whenever its count was honest.
#include "FuzzSupport.h"
#include "chambers/ChamberFile.h"

KAVEN_FUZZ_ENTRY {
    using namespace kaven;
    const QByteArray bytes = fuzz::Bytes(data, size);
    const ChamberFileContent content = DecodeChamberList(bytes);
    KAVEN_FUZZ_CHECK(content.chambers.size() <= std::max(0, content.declaredCount));
    KAVEN_FUZZ_CHECK(2 + 40 * content.chambers.size() <= bytes.size() + 4);
    for (const ChamberRecord& chamber : content.chambers) {
        KAVEN_FUZZ_CHECK(chamber.Name.size() == kChamberNameWidth);
        KAVEN_FUZZ_CHECK(chamber.DeterminationDate.size() == 16);
    }
    if (bytes.size() >= 2 && content.declaredCount >= 0 && !content.truncated()) {
        KAVEN_FUZZ_CHECK(EncodeChamberList(content.chambers, bytes) == bytes);
    }
    return 0;
}

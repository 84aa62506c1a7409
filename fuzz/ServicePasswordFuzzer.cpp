// "servis.cfg": any bytes give either no setting or a salt with a 32-byte
// digest, and a setting read and written again reads back the same.
#include "FuzzSupport.h"
#include "service/ServicePassword.h"

KAVEN_FUZZ_ENTRY {
    using namespace kaven;
    const auto setting = ParseServicePasswordSetting(fuzz::Bytes(data, size));
    if (!setting) {
        return 0;
    }
    KAVEN_FUZZ_CHECK(!setting->salt.isEmpty() && setting->digest.size() == 32);
    const auto again = ParseServicePasswordSetting(FormatServicePasswordSetting(*setting));
    KAVEN_FUZZ_CHECK(again && again->salt == setting->salt && again->digest == setting->digest);
    return 0;
}

// "MDI_KAVEN.INI": any bytes give the values the file has, and a placement
// written from them reads back the same.
#include "FuzzSupport.h"
#include "app/Placement.h"

KAVEN_FUZZ_ENTRY {
    using namespace kaven;
    const Placement read = ParsePlacement(fuzz::Bytes(data, size));
    if (!read.windowState || !read.top || !read.left || !read.width || !read.height) {
        return 0;
    }
    const Placement again = ParsePlacement(
        FormatPlacement(*read.windowState, *read.top, *read.left, *read.width, *read.height));
    KAVEN_FUZZ_CHECK(again.windowState == read.windowState);
    KAVEN_FUZZ_CHECK(again.top == read.top);
    KAVEN_FUZZ_CHECK(again.left == read.left);
    KAVEN_FUZZ_CHECK(again.width == read.width);
    KAVEN_FUZZ_CHECK(again.height == read.height);
    return 0;
}

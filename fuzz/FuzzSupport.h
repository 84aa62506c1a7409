#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every harness shares: the input as bytes without a copy (so that a
// read past its end is one past the fuzzer's own buffer, which the address
// sanitizer sees), and a check that turns a broken promise of a reader into a
// crash the fuzzer keeps.
namespace kaven::fuzz {

inline QByteArray Bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data),
                                   static_cast<qsizetype>(size));
}

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
    std::abort();
}

}  // namespace kaven::fuzz

#define KAVEN_FUZZ_CHECK(condition)                              \
    do {                                                         \
        if (!(condition)) {                                      \
            ::kaven::fuzz::Fail(#condition, __FILE__, __LINE__); \
        }                                                        \
    } while (false)

#define KAVEN_FUZZ_ENTRY \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)

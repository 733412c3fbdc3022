#pragma once
// Shared pieces of the fuzz harnesses: deterministic chunking of an input,
// a check that stops the run with a message, and fakes for the ports.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/link/serial_link.h"

// A broken invariant is a finding: print it and abort, so that libFuzzer
// saves the input and the replay test fails on it.
#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)

namespace kavrel::fuzz {

// The input as bytes.
inline std::string_view AsBytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Takes the first byte as a parameter of the harness (0 when empty).
inline std::uint8_t TakeByte(std::string_view& bytes) {
    if (bytes.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(bytes.front());
    bytes.remove_prefix(1);
    return b;
}

// Cuts `bytes` into chunks whose sizes follow from `seed` (1 to `maxChunk`
// bytes each), the same way every time, so a finding replays exactly.
inline std::vector<std::string_view> Split(std::string_view bytes, std::uint64_t seed,
                                           std::size_t maxChunk) {
    std::vector<std::string_view> chunks;
    std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
    while (!bytes.empty()) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const std::size_t n = std::min<std::size_t>(bytes.size(), 1 + state % maxChunk);
        chunks.push_back(bytes.substr(0, n));
        bytes.remove_prefix(n);
    }
    return chunks;
}

// A sensor port that keeps what was written.
class RecordingLink final : public SerialLink {
public:
    std::vector<std::string> written;
    bool IsOpen() const override { return true; }
    int Write(std::string_view bytes) override {
        written.emplace_back(bytes);
        return static_cast<int>(bytes.size());
    }
};

}  // namespace kavrel::fuzz

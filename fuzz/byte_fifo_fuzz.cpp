// The byte queue driven by a program of operations read from the input,
// checked step by step against a plain string model of its contents.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/link/byte_fifo.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kavrel;
    using namespace kavrel::fuzz;
    std::string_view program = AsBytes(data, size);
    // The first byte sets a capacity from 1 to 64, which the model's size checks compare against.
    const int capacity = 1 + TakeByte(program) % 64;
    CByteFifo fifo(capacity);
    std::string model;  // the unread bytes
    // n is at most 79, so first(n) always fits in these 256 bytes.
    std::vector<char> out(256);

    while (!program.empty()) {
        const std::uint8_t op = TakeByte(program);
        const int n = TakeByte(program) % 80;
        switch (op % 6) {
            // Append is all or nothing: with capacity 10 and 8 bytes held, a 3-byte append must
            // return -1 and leave the contents unchanged.
            case 0: {  // append n bytes of the program (or fewer when it ends)
                const std::string_view src = program.substr(0, static_cast<std::size_t>(n));
                program.remove_prefix(src.size());
                const int result = fifo.Append(src);
                if (src.empty()) {
                    FUZZ_CHECK(result == 0);
                } else if (static_cast<int>(model.size() + src.size()) <= capacity) {
                    FUZZ_CHECK(result == static_cast<int>(src.size()));
                    model.append(src);
                } else {
                    FUZZ_CHECK(result == -1);
                }
                break;
            }
            case 1: {
                const int got = fifo.Take(std::span(out).first(static_cast<std::size_t>(n)));
                // Take must not return part of a request: when n is 0 or more than is held, it
                // returns 0 and removes nothing.
                if (n >= 1 && n <= static_cast<int>(model.size())) {
                    FUZZ_CHECK(got == n);
                    FUZZ_CHECK(std::string_view(out.data(), static_cast<std::size_t>(n)) ==
                               std::string_view(model).substr(0, static_cast<std::size_t>(n)));
                    model.erase(0, static_cast<std::size_t>(n));
                } else {
                    FUZZ_CHECK(got == 0);
                }
                break;
            }
            case 2: {
                const int got = fifo.Peek(std::span(out).first(static_cast<std::size_t>(n)));
                // Peek follows the same count rule as Take but must leave the contents alone; the
                // final checks after the switch confirm that.
                FUZZ_CHECK(got == (n >= 1 && n <= static_cast<int>(model.size()) ? n : 0));
                break;
            }
            case 3: {
                // Unlike Take, Skip drops as much as it can: min(n, held).
                const int skipped = fifo.Skip(n);
                FUZZ_CHECK(skipped == std::min(n, static_cast<int>(model.size())));
                model.erase(0, static_cast<std::size_t>(skipped));
                break;
            }
            case 4: {
                // The pattern is 0 to 3 bytes looked at but not consumed; bit 8 of n chooses
                // whether the bytes before a match are discarded.
                const std::string_view pattern = program.substr(0, static_cast<std::size_t>(n % 4));
                const int found = fifo.FindSequence(pattern, (n & 8) != 0);
                const std::size_t at = pattern.empty() ? std::string::npos : model.find(pattern);
                FUZZ_CHECK(found == (at == std::string::npos ? -1 : static_cast<int>(at)));
                // Only the bytes before the match are dropped; the match stays at the front.
                if (found >= 0 && (n & 8)) model.erase(0, static_cast<std::size_t>(found));
                break;
            }
            default:
                fifo.Clear();
                model.clear();
                break;
        }
        // After every operation, the unread bytes, their count and the free room must all match
        // the model.
        FUZZ_CHECK(fifo.Unread() == model);
        FUZZ_CHECK(fifo.Available() == static_cast<int>(model.size()));
        FUZZ_CHECK(fifo.Room() == capacity - static_cast<int>(model.size()));
    }
    return 0;
}

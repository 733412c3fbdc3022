#pragma once
// Deterministic pseudo-random numbers for the simulator: the same seed gives
// the same seabed, the same noise and the same faults on every run and every
// machine (the standard library's distributions are not portable enough).

#include <cstdint>

namespace kavrel::sim {

class SimRandom {
public:
    explicit SimRandom(std::uint64_t seed) : state_(seed) {}

    // splitmix64: small, fast and good enough for noise.
    std::uint64_t Next() {
        state_ += 0x9E3779B97F4A7C15ull;
        return Mix(state_);
    }
    // Uniform in [0, 1).
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // Uniform in [lo, hi).
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

    // A well-mixed hash of one value; also used to give every ping its own
    // noise stream, independent of how many pings came before.
    static std::uint64_t Mix(std::uint64_t z) {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    static std::uint64_t Mix(std::uint64_t a, std::uint64_t b) {
        return Mix(a ^ Mix(b + 0x9E3779B97F4A7C15ull));
    }

private:
    std::uint64_t state_;
};

}  // namespace kavrel::sim

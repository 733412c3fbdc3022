#pragma once
// The last stage of the simulated sensor's output: applies the injected
// faults (see FaultSettings) and decides which bytes go out in which write.
// Without faults every sentence is one write, as the sensor sends it.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "sim/fault_settings.h"
#include "sim/sim_random.h"

namespace kavrel::sim {

class OutputShaper {
public:
    enum class Kind {
        kReply,         // a reply sentence to a command
        kData,          // an unsolicited sentence: announcement, pings
        kBootReply,     // a raw boot loader reply (not a sentence)
        kBootAnnounce,  // the boot loader's "$FISH"
    };
    // A burst that does not fill up goes out after this long.
    static constexpr std::int64_t kBurstFlushMs = 250;

    explicit OutputShaper(std::uint64_t seed) : rng_(SimRandom::Mix(seed, 0xFA17)) {}

    FaultSettings& Faults() { return faults_; }
    const FaultSettings& Faults() const { return faults_; }

    void Send(std::string bytes, Kind kind, std::int64_t nowMs);
    // Releases delayed replies and overdue bursts.
    void Advance(std::int64_t nowMs);
    // The writes ready to go, oldest first; each element is one write.
    std::vector<std::string> TakeWrites();
    bool HasWrites() const { return !writes_.empty(); }
    std::int64_t NextEventMs() const;
    // Forgets everything not yet taken (the sensor lost power).
    void Clear();

private:
    void Emit(std::string bytes, bool isSentence, std::int64_t nowMs);
    void FlushBurst();

    FaultSettings faults_;
    SimRandom rng_;
    struct Delayed {
        std::int64_t dueMs;
        std::string bytes;
        bool isSentence;
    };
    std::deque<Delayed> delayed_;
    std::string burst_;
    int burstCount_ = 0;
    std::int64_t burstStartMs_ = 0;
    std::vector<std::string> writes_;
};

}  // namespace kavrel::sim

#pragma once
// Writes a sample recording without any port: the simulated sensor is driven
// through the program's start-up exchange and pinging, and everything goes
// through the program's own record writer, as a live recording would.

#include <cstdint>
#include <string>

namespace kavrel::sim {

// Empty on success, else the reason. The same seed and length give the same
// bytes: the recording's clock starts at a fixed date and time.
std::string WriteSampleRecording(const std::string& file, std::uint64_t seed, int seconds);

}  // namespace kavrel::sim

#pragma once
// The simulated survey area: a seabed whose depth changes smoothly along the
// line, two to four sub-bottom layers that follow it, and the echo the sensor
// would see in any depth window. Everything is in metres and derived from
// the seed alone, so a run can be repeated exactly.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kavrel::sim {

inline constexpr std::size_t kPingSamples = 400;  // four-bit samples per ping

class SeabedScene {
public:
    static constexpr double kMinBottomM = 15.0;
    static constexpr double kMaxBottomM = 60.0;
    static constexpr int kMaxReflectors = 4;

    explicit SeabedScene(std::uint64_t seed);

    // Holds the seabed at a fixed depth (the reflectors keep following it);
    // nullopt returns to the generated seabed.
    void SetFixedBottom(std::optional<double> depthM) { fixedBottomM_ = depthM; }

    // Seabed depth below the transducer at `distanceM` along the line.
    double BottomDepthAt(double distanceM) const;
    int ReflectorCount() const { return reflectorCount_; }
    // Depth of sub-bottom layer `index` (0 = shallowest) at `distanceM`.
    double ReflectorDepthAt(int index, double distanceM) const;

    // Fills `out` with samples 0..15 for the window [startM, startM + spanM),
    // sample 0 nearest the transducer. `gainDb` is the receiver gain; every
    // ping number has its own noise, so re-rendering a ping gives the same
    // picture.
    void Render(double distanceM, std::uint64_t pingNumber, double startM, double spanM,
                double gainDb, std::span<std::uint8_t, kPingSamples> out) const;

private:
    struct Wave {
        double amplitude;
        double wavelength;
        double phase;
    };
    struct Layer {
        double thickness;  // mean depth below the seabed
        Wave wave;
        double strengthDb;
    };

    std::uint64_t seed_;
    std::array<Wave, 3> bottomWaves_{};
    std::array<Layer, kMaxReflectors> layers_{};
    int reflectorCount_ = 2;
    std::optional<double> fixedBottomM_;
};

}  // namespace kavrel::sim

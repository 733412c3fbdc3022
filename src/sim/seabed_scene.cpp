#include "sim/seabed_scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "sim/sim_random.h"

namespace kavrel::sim {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// Echo levels are in dB; a sample shows (level + gain - kFloorDb) / kDbPerStep,
// so 3 dB per step and 45 dB of range across the 16 steps.
constexpr double kFloorDb = 45.0;
constexpr double kDbPerStep = 3.0;
constexpr double kWaterColumnDb = 11.0;  // mean volume backscatter of the water

double DbToAmplitude(double db) {
    return std::pow(10.0, db / 20.0);
}

double WaveAt(double amplitude, double wavelength, double phase, double x) {
    return amplitude * std::sin(kTwoPi * x / wavelength + phase);
}

// Seabed echo level: spherical spreading makes a deeper seabed weaker.
double BottomLevelDb(double bottomM) {
    return 75.0 - 20.0 * std::log10(bottomM);
}

}  // namespace

SeabedScene::SeabedScene(std::uint64_t seed) : seed_(seed) {
    SimRandom rng(SimRandom::Mix(seed, 0x5EAB));
    bottomWaves_ = {Wave{13.0, rng.Uniform(600, 800), rng.Uniform(0, kTwoPi)},
                    Wave{6.0, rng.Uniform(200, 260), rng.Uniform(0, kTwoPi)},
                    Wave{1.5, rng.Uniform(50, 70), rng.Uniform(0, kTwoPi)}};
    reflectorCount_ = 2 + static_cast<int>(rng.Next() % 3);
    double thickness = 0;
    for (int i = 0; i < kMaxReflectors; ++i) {
        thickness += rng.Uniform(1.8, 3.2);
        layers_[i] = Layer{
            thickness, Wave{rng.Uniform(0.2, 0.6), rng.Uniform(80, 200), rng.Uniform(0, kTwoPi)},
            -rng.Uniform(4, 7) - 2.5 * i};
    }
}

double SeabedScene::BottomDepthAt(double distanceM) const {
    if (fixedBottomM_) {
        return *fixedBottomM_;
    }
    double depth = 37.5;
    for (const Wave& w : bottomWaves_) {
        depth += WaveAt(w.amplitude, w.wavelength, w.phase, distanceM);
    }
    return std::clamp(depth, kMinBottomM, kMaxBottomM);
}

double SeabedScene::ReflectorDepthAt(int index, double distanceM) const {
    const Layer& l = layers_[static_cast<std::size_t>(std::clamp(index, 0, kMaxReflectors - 1))];
    return BottomDepthAt(distanceM) + l.thickness +
           WaveAt(l.wave.amplitude, l.wave.wavelength, l.wave.phase, distanceM);
}

void SeabedScene::Render(double distanceM, std::uint64_t pingNumber, double startM, double spanM,
                         double gainDb, std::span<std::uint8_t, kPingSamples> out) const {
    SimRandom rng(SimRandom::Mix(seed_, pingNumber));
    const double cell = std::max(spanM, 0.1) / static_cast<double>(kPingSamples);
    const double bottom = BottomDepthAt(distanceM);
    const double bottomDb = BottomLevelDb(bottom);
    const double bottomAmp = DbToAmplitude(bottomDb + rng.Uniform(-1, 1));

    // The sensor's compressed pulse is about one sample long: a reflector
    // lights one or two samples, the seabed has a short tail.
    const double rise = std::max(0.08, 0.6 * cell);
    const double tail = std::max(0.05, 0.6 * cell);
    const double layerWidth = std::max(0.06, 0.5 * cell);

    std::array<double, kMaxReflectors> layerDepth{};
    std::array<double, kMaxReflectors> layerAmp{};
    for (int i = 0; i < reflectorCount_; ++i) {
        layerDepth[i] = ReflectorDepthAt(i, distanceM);
        const double below = layerDepth[i] - bottom;
        // Each layer fades with its depth below the seabed (absorption).
        layerAmp[i] = DbToAmplitude(bottomDb + layers_[i].strengthDb - 1.0 * below);
    }
    const double multipleAmp = DbToAmplitude(bottomDb - 20.0);

    for (std::size_t n = 0; n < kPingSamples; ++n) {
        const double z = startM + (static_cast<double>(n) + 0.5) * cell;
        // Volume backscatter (water, then sediment) fluctuates from sample to
        // sample like real speckle: a Rayleigh amplitude.
        const double speckle = std::sqrt(-std::log(1.0 - rng.Uniform()));
        double amp = 0;
        if (z < bottom) {
            amp += DbToAmplitude(kWaterColumnDb) * speckle;
            if (rng.Uniform() < 0.0015) {  // a fish or a bubble cloud
                amp += DbToAmplitude(rng.Uniform(20, 45));
            }
        } else {
            const double below = z - bottom;
            amp += DbToAmplitude(bottomDb - 30.0 - 1.0 * below) * speckle;
        }
        // Ring-down of the transducer: the strong first return.
        if (z < 2.5) {
            amp += DbToAmplitude(100.0 - 36.0 * z);
        }
        const double d = z - bottom;
        const double w = d < 0 ? rise : tail;
        amp += bottomAmp * std::exp(-(d * d) / (w * w));
        for (int i = 0; i < reflectorCount_; ++i) {
            const double e = (z - layerDepth[i]) / layerWidth;
            if (e > -6 && e < 6) {
                amp += layerAmp[i] * std::exp(-e * e);
            }
        }
        const double m = (z - 2 * bottom) / tail;  // seabed multiple
        if (m > -6 && m < 6) {
            amp += multipleAmp * std::exp(-m * m);
        }
        const double level = 20.0 * std::log10(amp + 1e-9);
        const double steps = (level + gainDb - kFloorDb) / kDbPerStep + rng.Uniform(-0.5, 0.5);
        out[n] = static_cast<std::uint8_t>(std::clamp(std::lround(steps), 0L, 15L));
    }
}

}  // namespace kavrel::sim

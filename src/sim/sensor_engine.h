#pragma once
// The simulated sensor: a pure state machine fed with the bytes the program
// sends and with the time, producing the bytes the sensor would send back.
// It answers the command catalogue, pings at the commanded rate over the
// simulated seabed, sends zoom pings in the zoom modes, and hands over to its
// boot loader on request. Time is a millisecond tick from the caller; it
// also moves the vessel along its survey line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/boot_loader.h"
#include "sim/output_shaper.h"
#include "sim/seabed_scene.h"
#include "sim/ship_track.h"

namespace kavrel::sim {

// What the sensor holds, as set by the Mode (102) and Configuration (104)
// commands. Depths and ranges are in the sensor's units (metres or feet).
struct SensorSettings {
    int clutter = 0;
    int displaySize = 0;
    int pingMode = 1;
    int zoomMode = 0;  // 0 none, 2 bottom zoom, 3 marker zoom, 4 bottom lock
    int markerZoomDepth = 0;
    int magnification = 10;  // the zoom window's span
    int units = 0;           // 0 metres, 1 feet
    int range = 50;          // 0: the sensor chooses
    int offset = 0;          // depth at the top of the window (fixed range only)
    int lowFreqGain = 35;    // dB; 98: the sensor chooses
    int highFreqGain = 10;   // tenths of a dB
    char configVersion = 'A';
};

struct SensorOptions {
    std::uint64_t seed = 1;
    std::string hardwareVersion = "KSB-2 rev C";
    std::string firmwareVersion = "3.07";
    std::int64_t powerUpDelayMs = 200;  // from power on to the announcement
    bool rateLimit = true;              // false: ping as fast as the caller takes them
};

class SensorEngine {
public:
    static constexpr int kMaxPingRate = 10;
    static constexpr int kAutoGain = 98;
    // Pings made per Advance call when not rate-limited.
    static constexpr int kUnlimitedBatch = 16;

    explicit SensorEngine(const SensorOptions& options);

    // The program opened the port; the sensor powers up (its supply follows
    // the port), unless it sits in its boot loader.
    void PortOpened(std::int64_t nowMs);
    void PowerCycle(std::int64_t nowMs);
    void EnterBootLoader(std::int64_t nowMs);

    void Receive(std::string_view bytes, std::int64_t nowMs);
    void Advance(std::int64_t nowMs);
    // Bytes to send, one element per write.
    std::vector<std::string> TakeWrites() { return output_.TakeWrites(); }
    // The next time Advance has work, or INT64_MAX.
    std::int64_t NextEventMs() const;

    FaultSettings& Faults() { return output_.Faults(); }
    // `fault NAME VALUE` of the control channel. Empty on success, else why not.
    std::string SetFault(std::string_view name, double value);
    // Holds the seabed at `depthM` metres; nullopt gives back the survey seabed.
    void SetFixedDepth(std::optional<double> depthM) { scene_.SetFixedBottom(depthM); }

    const SensorSettings& Settings() const { return settings_; }
    bool InBootLoader() const { return inBootLoader_; }
    const BootLoader& Boot() const { return boot_; }
    bool Pinging() const { return pingRate_ > 0; }
    int PingRate() const { return pingRate_; }
    std::uint64_t PingsSent() const { return pingNumber_; }
    const SeabedScene& Scene() const { return scene_; }
    const ShipTrack& Track() const { return track_; }
    // The range the last ping used, in the sensor's units.
    int CurrentRange() const { return currentRange_; }

private:
    void PowerUp(std::int64_t nowMs);
    void HandleSentence(std::string_view sentence, std::int64_t nowMs);
    void SendReply(const std::string& body, std::int64_t nowMs);
    void Ping(std::int64_t atMs);
    int ChooseRange(double bottom);
    int EffectiveGain(double bottomM) const;
    double UnitsToMetres() const { return settings_.units == 1 ? 0.3048 : 1.0; }

    SensorOptions options_;
    SeabedScene scene_;
    ShipTrack track_;
    OutputShaper output_;
    BootLoader boot_;
    SensorSettings settings_;
    bool inBootLoader_ = false;
    std::optional<std::int64_t> announceAtMs_;
    std::string input_;
    int pingRate_ = 0;
    std::int64_t pingStartMs_ = 0;
    std::uint64_t pingsSinceStart_ = 0;
    std::uint64_t pingNumber_ = 0;
    int currentRange_ = 50;
    double zoomOffset_ = 0;  // bottom zoom window start, sensor units
};

}  // namespace kavrel::sim

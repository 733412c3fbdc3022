/*
 * Decides the words and level of each status strip item from plain inputs. ThresholdsOf turns the
 * window settings into millisecond and second limits, which LinkHealth, BottomHealth and
 * RecordingHealth compare against. BottomWatch holds the only state, the tick at which a zero
 * depth began, and LostForMs reports the time up to the latest Update. The Format helpers build
 * the byte, elapsed-time and duration texts these items use.
 */
#include "core/panel/status_strip.h"

#include <algorithm>
#include <cstdio>

namespace kavrel {
namespace {

// Less than this much recording says nothing reliable about the rate.
constexpr std::int64_t kRateSettleMs = 10000;

std::string Seconds(std::int64_t ms) {
    return std::to_string(std::max<std::int64_t>(ms, 0) / 1000) + " s";
}

std::string Printf(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

StatusThresholds ThresholdsOf(const WindowSettings& w) {
    auto pair = [](int amber, int red, std::int64_t unit, std::int64_t& a, std::int64_t& r) {
        // Each setting is clamped to at least 1 and red to at least amber: amber 10 s and red 4 s
        // give 10000 ms for both.
        a = std::max(amber, 1) * unit;
        r = std::max<std::int64_t>(std::max(red, 1) * unit, a);
    };
    StatusThresholds t;
    pair(w.linkSilenceAmberS, w.linkSilenceRedS, 1000, t.linkAmberMs, t.linkRedMs);
    pair(w.bottomLostAmberS, w.bottomLostRedS, 1000, t.bottomAmberMs, t.bottomRedMs);
    // Time left runs the other way: red when less is left than amber.
    t.timeLeftAmberS = std::int64_t{std::max(w.recordTimeLeftAmberMin, 1)} * 60;
    // min keeps red no higher than amber, since less time left is worse: amber 30 min and red 45
    // min give 1800 s for both.
    t.timeLeftRedS = std::min<std::int64_t>(std::int64_t{std::max(w.recordTimeLeftRedMin, 1)} * 60,
                                            t.timeLeftAmberS);
    return t;
}

HealthItem LinkHealth(const LinkInputs& in, const StatusThresholds& t) {
    if (in.playback) return {"Sensor: replaying a file", HealthLevel::kQuiet};
    // Shown for as long as it lasts, not as a message that passes.
    if (in.reopening) {
        return {"Sensor link: Reconnecting\u2026 " + Seconds(in.lostForMs), HealthLevel::kRed};
    }
    if (!in.portOpen) return {"Sensor link: off", HealthLevel::kQuiet};
    if (!in.everData) {
        return {"Sensor link: open, no data yet",
                in.pinging ? HealthLevel::kAmber : HealthLevel::kGood};
    }
    if (!in.pinging) {
        // An idle sensor sends nothing: its silence is no fault.
        return {"Sensor link: idle, last data " + Seconds(in.sinceDataMs) + " ago",
                HealthLevel::kGood};
    }
    // Red is tested first because its limit is never below amber's, so the larger limit must win.
    if (in.sinceDataMs >= t.linkRedMs) {
        return {"Sensor link: no data for " + Seconds(in.sinceDataMs), HealthLevel::kRed};
    }
    if (in.sinceDataMs >= t.linkAmberMs) {
        return {"Sensor link: no data for " + Seconds(in.sinceDataMs), HealthLevel::kAmber};
    }
    return {"Sensor link: OK", HealthLevel::kGood};
}

void BottomWatch::Update(std::int64_t tickMs, bool pinging, double depth) {
    lastTick_ = tickMs;
    // A non-zero depth or a sensor that is not pinging clears the loss, so the next zero depth
    // starts a fresh count.
    if (!pinging || depth != 0.0) {
        lostSince_.reset();
        return;
    }
    // Only the first zero-depth tick sets the start; later ones keep it, so LostForMs grows with
    // each tick.
    if (!lostSince_) lostSince_ = tickMs;
}

std::optional<std::int64_t> BottomWatch::LostForMs() const {
    if (!lostSince_) return std::nullopt;
    return lastTick_ - *lostSince_;
}

HealthItem BottomHealth(std::optional<std::int64_t> lostForMs, bool pinging,
                        const StatusThresholds& t) {
    // An empty item hides the bottom entry while the sensor is not pinging.
    if (!pinging) return {};
    if (!lostForMs || *lostForMs < t.bottomAmberMs) return {"Bottom: tracked", HealthLevel::kGood};
    return {"Bottom lost for " + Seconds(*lostForMs),
            *lostForMs >= t.bottomRedMs ? HealthLevel::kRed : HealthLevel::kAmber};
}

HealthItem RecordingHealth(const RecordingInputs& in, const StatusThresholds& t) {
    if (!in.recording) return {"Not recording", HealthLevel::kQuiet};
    std::string text = "Recording: " + in.fileName + ", " + FormatBytes(in.bytes) + ", " +
                       FormatElapsed(in.elapsedMs);
    if (!in.freeBytes) return {text + ", disk space unknown", HealthLevel::kAmber};
    if (*in.freeBytes == 0) return {text + ", disk full", HealthLevel::kRed};
    // A negative fileElapsedMs (-1 by default) falls back to the whole recording's time.
    const std::int64_t rateMs = in.fileElapsedMs >= 0 ? in.fileElapsedMs : in.elapsedMs;
    // Under 10 s or with an empty file no rate is computed, which also keeps the division below
    // from dividing by zero.
    if (rateMs < kRateSettleMs || in.bytes == 0) {
        return {text + ", " + FormatBytes(*in.freeBytes) + " free", HealthLevel::kGood};
    }
    // Seconds left at the rate of this recording so far.
    const double rate = static_cast<double>(in.bytes) * 1000.0 / static_cast<double>(rateMs);
    const double left = static_cast<double>(*in.freeBytes) / rate;
    // The estimate is capped so that the cast to int64 stays in range when free space is huge and
    // the rate is tiny.
    const auto leftS = left > 1e12 ? std::int64_t{1000000000000} : static_cast<std::int64_t>(left);
    const HealthLevel level = leftS < t.timeLeftRedS     ? HealthLevel::kRed
                              : leftS < t.timeLeftAmberS ? HealthLevel::kAmber
                                                         : HealthLevel::kGood;
    return {text + ", " + FormatDuration(leftS) + " left", level};
}

HealthItem PrinterHealth(bool printerOpened, bool printingEnabled) {
    if (!printerOpened) return {"Printer: none", HealthLevel::kQuiet};
    return printingEnabled ? HealthItem{"Printer: printing", HealthLevel::kGood}
                           : HealthItem{"Printer: ready", HealthLevel::kGood};
}

std::string FormatBytes(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    const char* units[] = {"kB", "MB", "GB", "TB"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    // Fewer decimals for larger values keep about three significant digits: 3.456 kB prints "3.46
    // kB" and 512.3 kB prints "512 kB".
    const char* format = value < 10.0 ? "%.2f " : value < 100.0 ? "%.1f " : "%.0f ";
    return Printf(format, value) + units[unit];
}

std::string FormatElapsed(std::int64_t ms) {
    const std::int64_t s = std::max<std::int64_t>(ms, 0) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return text;
}

std::string FormatDuration(std::int64_t seconds) {
    const std::int64_t s = std::max<std::int64_t>(seconds, 0);
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min";
    if (s < 86400) {
        char text[32];
        std::snprintf(text, sizeof text, "%lld h %02lld min", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60));
        return text;
    }
    // Past a day, minutes are dropped: 93,600 s gives "1 d 2 h".
    return std::to_string(s / 86400) + " d " + std::to_string(s / 3600 % 24) + " h";
}

}  // namespace kavrel

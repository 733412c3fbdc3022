#include "sim/sensor_engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "core/protocol/sentence.h"

namespace kavrel::sim {

namespace {

constexpr std::size_t kMaxInput = 4096;
constexpr std::size_t kPayloadBytes = kPingSamples / 2;
constexpr std::array<int, 6> kRangesMetres = {5, 10, 20, 40, 80, 150};
constexpr std::array<int, 6> kRangesFeet = {15, 30, 60, 120, 240, 450};

// A decimal integer field: optional minus sign and 1 to 9 digits, nothing else.
std::optional<int> StrictInt(std::string_view field) {
    std::size_t i = field.starts_with('-') ? 1 : 0;
    if (field.size() <= i || field.size() - i > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') {
            return std::nullopt;
        }
        value = value * 10 + (field[i] - '0');
    }
    return field.starts_with('-') ? -value : value;
}

// Reads fields first..first+count-1 as integers; false if any is not one.
template <std::size_t N>
bool IntFields(std::string_view sentence, int first, std::array<int, N>& out) {
    for (std::size_t i = 0; i < N; ++i) {
        const auto v = StrictInt(SentenceField(sentence, first + static_cast<int>(i)));
        if (!v) {
            return false;
        }
        out[i] = *v;
    }
    return true;
}

// Sets `field` to `value` when it lies in [lo, hi]; otherwise keeps the old
// value and flags the error the reply reports.
void Take(int& field, int value, int lo, int hi, int& error) {
    if (value >= lo && value <= hi) {
        field = value;
    } else {
        error = 1;
    }
}

std::string Format(const char* fmt, auto... args) {
    char buf[160];
    const int n = std::snprintf(buf, sizeof buf, fmt, args...);
    return std::string(buf, static_cast<std::size_t>(std::clamp(n, 0, int{sizeof buf} - 1)));
}

// Two samples per byte, the earlier in the low nibble. A CR followed by an LF
// would end the sentence early at the receiver, so that one pair is nudged.
std::string PackPayload(const std::array<std::uint8_t, kPingSamples>& samples) {
    std::string payload(kPayloadBytes, '\0');
    for (std::size_t k = 0; k < kPayloadBytes; ++k) {
        payload[k] = static_cast<char>(samples[2 * k] | samples[2 * k + 1] << 4);
    }
    for (std::size_t k = 0; k + 1 < kPayloadBytes; ++k) {
        if (payload[k] == '\r' && payload[k + 1] == '\n') {
            payload[k + 1] = 0x0B;
        }
    }
    return payload;
}

}  // namespace

SensorEngine::SensorEngine(const SensorOptions& options)
    : options_(options), scene_(options.seed), track_(options.seed), output_(options.seed) {}

std::string SensorEngine::SetFault(std::string_view name, double value) {
    std::string error = ApplyFault(output_.Faults(), name, value);
    if (error.empty()) {
        const FaultSettings& f = output_.Faults();
        boot_.SetFlashFault(f.flash);
        boot_.SetEraseFault(f.erase != 0);
        boot_.SetLineChecksumFault(f.lineChecksum);
        boot_.SetEndOfFileLf(f.eofLf != 0);
    }
    return error;
}

void SensorEngine::PortOpened(std::int64_t nowMs) {
    if (!inBootLoader_) {
        PowerCycle(nowMs);
    }
}

void SensorEngine::PowerCycle(std::int64_t nowMs) {
    output_.Clear();
    inBootLoader_ = false;
    PowerUp(nowMs);
}

void SensorEngine::PowerUp(std::int64_t nowMs) {
    settings_ = SensorSettings{};
    pingRate_ = 0;
    zoomOffset_ = 0;
    input_.clear();
    announceAtMs_ = nowMs + options_.powerUpDelayMs;
}

void SensorEngine::EnterBootLoader(std::int64_t nowMs) {
    output_.Clear();
    inBootLoader_ = true;
    pingRate_ = 0;
    announceAtMs_.reset();
    input_.clear();
    boot_.Reset(nowMs);
}

void SensorEngine::Receive(std::string_view bytes, std::int64_t nowMs) {
    if (inBootLoader_) {
        std::vector<std::string> replies;
        boot_.Receive(bytes, replies);
        for (std::string& r : replies) {
            output_.Send(std::move(r), OutputShaper::Kind::kBootReply, nowMs);
        }
        if (boot_.CurrentState() == BootLoader::State::kStarted) {
            inBootLoader_ = false;  // "BS", or a complete image: the firmware starts
            PowerUp(nowMs);
        }
        return;
    }
    input_.append(bytes);
    for (;;) {
        const std::size_t start = input_.find(kSentenceStart);
        if (start == std::string::npos) {
            // Keep a possible beginning of "$PTLX".
            input_.erase(0, input_.size() > 4 ? input_.size() - 4 : 0);
            break;
        }
        std::size_t end = input_.find("\r\n", start);
        // A sentence that lost its line end is abandoned at the next start.
        const std::size_t next = input_.find(kSentenceStart, start + 1);
        if (next != std::string::npos && (end == std::string::npos || next < end)) {
            input_.erase(0, next);
            continue;
        }
        if (end == std::string::npos) {
            input_.erase(0, start);
            if (input_.size() > kMaxInput) {
                input_.clear();  // no line end in sight: junk
            }
            break;
        }
        const std::string sentence = input_.substr(start, end + 2 - start);
        input_.erase(0, end + 2);
        // Nothing is answered while the sensor is still starting up.
        if (!announceAtMs_ && ReceivedChecksumOk(sentence)) {
            HandleSentence(sentence, nowMs);
        }
    }
}

void SensorEngine::SendReply(const std::string& body, std::int64_t nowMs) {
    output_.Send(CompleteSentence(body), OutputShaper::Kind::kReply, nowMs);
}

void SensorEngine::HandleSentence(std::string_view s, std::int64_t nowMs) {
    const int id = ExtractMessageId(s);
    const std::string_view letterField = SentenceField(s, 2);
    if (letterField.size() != 1) {
        return;
    }
    const char seq = letterField[0];
    switch (id) {
        case 100:
            SendReply(Format("$PTLX,101,%c,%s,%s,", seq, options_.hardwareVersion.c_str(),
                             options_.firmwareVersion.c_str()),
                      nowMs);
            break;
        case 102: {
            std::array<int, 6> v{};
            const std::string_view config = SentenceField(s, 9);
            if (!IntFields(s, 3, v) || config.size() != 1) {
                return;
            }
            int error = 0;
            SensorSettings& st = settings_;
            Take(st.clutter, v[0], 0, 255, error);
            Take(st.displaySize, v[1], 0, 255, error);
            Take(st.pingMode, v[2], 0, 255, error);
            Take(st.zoomMode, v[3], 0, 4, error);
            Take(st.markerZoomDepth, v[4], 0, 5000, error);
            Take(st.magnification, v[5], 1, 5000, error);
            st.configVersion = config[0];
            SendReply(Format("$PTLX,103,%c,%d,%d,%d,%d,%d,%d,%d,", seq, st.clutter, st.displaySize,
                             st.pingMode, st.zoomMode, st.markerZoomDepth, st.magnification, error),
                      nowMs);
            break;
        }
        case 104: {
            std::array<int, 5> v{};
            const std::string_view config = SentenceField(s, 8);
            if (!IntFields(s, 3, v) || config.size() != 1) {
                return;
            }
            int error = 0;
            SensorSettings& st = settings_;
            Take(st.units, v[0], 0, 1, error);
            Take(st.range, v[1], 0, 5000, error);
            Take(st.offset, v[2], 0, 5000, error);
            if (v[3] == kAutoGain) {
                st.lowFreqGain = kAutoGain;
            } else {
                Take(st.lowFreqGain, v[3], 0, 75, error);
            }
            Take(st.highFreqGain, v[4], 0, 99, error);
            st.configVersion = config[0];
            SendReply(Format("$PTLX,105,%c,%d,%d,%d,%d,%d,%d,%c,", seq, st.units, st.range,
                             st.offset, st.lowFreqGain, st.highFreqGain, error, st.configVersion),
                      nowMs);
            break;
        }
        case 106: {
            std::array<int, 1> v{};
            if (!IntFields(s, 3, v)) {
                return;
            }
            SendReply(Format("$PTLX,107,%c,0,", seq), nowMs);  // 0: self-test passed
            break;
        }
        case 108: {
            std::array<int, 1> v{};
            if (!IntFields(s, 3, v)) {
                return;
            }
            const int rate = std::clamp(v[0], 0, kMaxPingRate);
            if (rate != pingRate_) {
                pingRate_ = rate;
                // The first ping follows one ping interval after the command.
                pingStartMs_ = nowMs;
                pingsSinceStart_ = 1;
            }
            SendReply(Format("$PTLX,109,%c,%d,", seq, pingRate_), nowMs);
            break;
        }
        default:
            break;  // not a command: the sensor stays silent
    }
}

int SensorEngine::ChooseRange(double bottom) {
    // Automatic range: the smallest range that holds the seabed with a quarter
    // to spare for the layers below it; kept while it still fits, so the
    // picture does not jump back and forth.
    const auto& ranges = settings_.units == 1 ? kRangesFeet : kRangesMetres;
    const bool fits = currentRange_ >= bottom * 1.1 && currentRange_ <= bottom * 3.0;
    if (fits && std::find(ranges.begin(), ranges.end(), currentRange_) != ranges.end()) {
        return currentRange_;
    }
    for (int r : ranges) {
        if (r >= bottom * 1.25) {
            return r;
        }
    }
    return ranges.back();
}

int SensorEngine::EffectiveGain(double bottomM) const {
    if (settings_.lowFreqGain != kAutoGain) {
        return settings_.lowFreqGain;
    }
    // Automatic gain makes up for the spreading loss of a deeper seabed.
    return static_cast<int>(std::clamp(std::lround(9 + 20 * std::log10(bottomM)), 0L, 75L));
}

void SensorEngine::Ping(std::int64_t atMs) {
    const double k = UnitsToMetres();
    const double distance = track_.DistanceAt(atMs);
    const double bottomM = scene_.BottomDepthAt(distance);
    const double bottom = bottomM / k;
    const bool autoRange = settings_.range == 0;
    currentRange_ = autoRange ? ChooseRange(bottom) : settings_.range;
    const double start = autoRange ? 0 : settings_.offset;
    const int gain = EffectiveGain(bottomM);
    const bool inWindow = bottom >= start && bottom < start + currentRange_;

    std::array<std::uint8_t, kPingSamples> samples{};
    scene_.Render(distance, pingNumber_ * 2, start * k, currentRange_ * k, gain, samples);
    std::string body =
        Format("$PTLX,111,%c,%u,%ld,%c,%d,%d,%d,", inWindow ? 'A' : 'V',
               static_cast<unsigned>(pingNumber_ & 0xFFFF), std::lround(bottom * 10),
               settings_.units == 1 ? 'F' : 'M', currentRange_, gain, settings_.highFreqGain);
    body += PackPayload(samples);
    output_.Send(CompleteRawSentence(body), OutputShaper::Kind::kData, atMs);

    // Zoom pings use the high-frequency channel; its gain (tenths of a dB on
    // the panel, a little more here) adds to the picture.
    const int zoomMode = settings_.zoomMode;
    if (zoomMode == 2 || zoomMode == 3 || zoomMode == 4) {
        const double span = settings_.magnification;
        if (zoomMode == 4) {
            zoomOffset_ = std::max(0.0, bottom - span / 4);  // locked on the seabed
        } else if (zoomMode == 2 &&
                   (bottom < zoomOffset_ + 0.15 * span || bottom > zoomOffset_ + 0.85 * span)) {
            zoomOffset_ = std::max(0.0, bottom - span / 3);  // re-centred in steps
        }
        zoomOffset_ = std::round(zoomOffset_ * 10) / 10;
        const double zoomStart = zoomMode == 3 ? settings_.markerZoomDepth : zoomOffset_;
        scene_.Render(distance, pingNumber_ * 2 + 1, zoomStart * k, span * k,
                      gain + 0.2 * settings_.highFreqGain, samples);
        const int id = zoomMode == 3 ? 161 : 121;
        std::string zoom = Format("$PTLX,%d,%c,%u,%ld,%ld,", id, inWindow ? 'A' : 'V',
                                  static_cast<unsigned>(pingNumber_ & 0xFFFF),
                                  std::lround(zoomStart * 10), std::lround(span * 10));
        if (id == 161) {
            zoom += 'H';  // channel byte: high frequency
        }
        zoom += PackPayload(samples);
        output_.Send(CompleteRawSentence(zoom), OutputShaper::Kind::kData, atMs);
    }
    ++pingNumber_;
}

void SensorEngine::Advance(std::int64_t nowMs) {
    output_.Advance(nowMs);
    if (announceAtMs_ && nowMs >= *announceAtMs_) {
        announceAtMs_.reset();
        // "!" in the letter field: the sensor has just started and wants to be
        // initialised.
        SendReply(Format("$PTLX,101,!,%s,%s,", options_.hardwareVersion.c_str(),
                         options_.firmwareVersion.c_str()),
                  nowMs);
    }
    if (inBootLoader_) {
        while (boot_.TakeAnnouncement(nowMs)) {
            output_.Send(std::string(BootLoader::kAnnouncement), OutputShaper::Kind::kBootAnnounce,
                         nowMs);
        }
        return;
    }
    if (pingRate_ <= 0) {
        return;
    }
    if (!options_.rateLimit) {
        for (int i = 0; i < kUnlimitedBatch; ++i) {
            Ping(nowMs);
        }
        return;
    }
    const double period = 1000.0 / pingRate_;
    auto due = [&] {
        return pingStartMs_ + std::llround(static_cast<double>(pingsSinceStart_) * period);
    };
    if (nowMs - due() > 1000) {  // the caller stalled: do not catch up in a burst
        pingStartMs_ = nowMs;
        pingsSinceStart_ = 0;
    }
    while (due() <= nowMs) {
        Ping(due());
        ++pingsSinceStart_;
    }
}

std::int64_t SensorEngine::NextEventMs() const {
    std::int64_t next = output_.NextEventMs();
    if (announceAtMs_) {
        next = std::min(next, *announceAtMs_);
    }
    if (inBootLoader_) {
        return std::min(next, boot_.NextAnnouncementMs());
    }
    if (pingRate_ > 0) {
        if (!options_.rateLimit) {
            return INT64_MIN;  // as fast as the caller can take them
        }
        const double period = 1000.0 / pingRate_;
        next = std::min<std::int64_t>(
            next, pingStartMs_ + std::llround(static_cast<double>(pingsSinceStart_) * period));
    }
    return next;
}

}  // namespace kavrel::sim

#pragma once
// How fast a record file is replayed. Sentence pacing is the old rule (one
// sentence every 150 ms, or 15 ms after Fast Forward, whatever the records
// say); the others follow the record times at a multiple of real time, or
// hand on each sentence as soon as the one before has been handled.

#include <array>
#include <string_view>

namespace kavrel {

enum class PlaybackSpeed {
    kSentencePaced,
    kRealTime1,
    kRealTime2,
    kRealTime4,
    kRealTime10,
    kFastest,
};

struct PlaybackSpeedEntry {
    PlaybackSpeed speed;
    int factor;  // times real time; 0 where the record times are not followed
    std::string_view label;
};

inline constexpr std::array<PlaybackSpeedEntry, 6> kPlaybackSpeeds{{
    {PlaybackSpeed::kSentencePaced, 0, "Steady"},
    {PlaybackSpeed::kRealTime1, 1, "x1"},
    {PlaybackSpeed::kRealTime2, 2, "x2"},
    {PlaybackSpeed::kRealTime4, 4, "x4"},
    {PlaybackSpeed::kRealTime10, 10, "x10"},
    {PlaybackSpeed::kFastest, 0, "Fastest"},
}};

inline int SpeedFactor(PlaybackSpeed speed) {
    for (const PlaybackSpeedEntry& e : kPlaybackSpeeds) {
        if (e.speed == speed) return e.factor;
    }
    return 0;
}

}  // namespace kavrel

#pragma once
// Turns the sentences of a survey (one or more record files, in order) into
// positioned pings and marks.
//
// Pings are the 111 sentences with a good checksum that decode, or with the
// zoom channel the 121 and 161 sentences. The program writes its position
// record right after the 111 it belongs to, so a ping takes the first 151
// after it, up to the next 111; when there is none there (the navigation
// input stalled) it takes the last 151 before it; with neither it keeps 0/0
// and is counted. A text record takes the position last recorded before it
// (or, early in a file, the first one that follows).

#include <cstdint>
#include <deque>
#include <optional>

#include "core/export/survey_ping.h"
#include "core/protocol/position_record.h"
#include "core/record/sentence_scanner.h"

namespace kavrel {

enum class SurveyChannel { kMain, kZoom };

class SurveyReader final : public ScannedSentenceSink {
public:
    // Text records held back while no position has been seen yet; beyond
    // this they go on without one, so a file without positions cannot make
    // memory grow.
    static constexpr std::size_t kMaxHeldMarks = 1000;

    SurveyReader(SurveyChannel channel, SurveySink& sink);

    void OnSentence(const ScannedSentence& sentence) override;
    void OnGarbage(const GarbageRun&) override {}

    // End of the survey: hands on what is still held back.
    void Finish();

    bool Stopped() const { return stopped_; }
    std::uint64_t Pings() const { return pings_; }
    std::uint64_t PingsWithoutPosition() const { return unpositioned_; }
    std::uint64_t PositionRecords() const { return positions_; }
    std::uint64_t Marks() const { return marks_; }

private:
    void OnPingSentence(const SurveyPing& ping);
    void OnPosition(const PositionRecord& position);
    void OnText(const TextRecord& text);
    void EmitPending();
    void Emit(SurveyPing& ping, const std::optional<PositionRecord>& position);
    void EmitMark(SurveyMark& mark, const std::optional<PositionRecord>& position);

    SurveyChannel channel_;
    SurveySink& sink_;
    bool stopped_ = false;
    int units_ = 0;
    double lastMainDepthMetres_ = 0;
    std::optional<PositionRecord> lastPosition_;
    // The ping still waiting for the position record behind it, and the
    // position recorded before it, its fallback.
    std::optional<SurveyPing> pending_;
    std::optional<PositionRecord> pendingFallback_;
    std::deque<SurveyMark> heldMarks_;
    std::uint64_t pings_ = 0;
    std::uint64_t unpositioned_ = 0;
    std::uint64_t positions_ = 0;
    std::uint64_t marks_ = 0;
};

}  // namespace kavrel

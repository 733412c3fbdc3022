/*
 * Decodes the survey's sentences into SurveyPing and SurveyMark events for a sink. A ping is held
 * in pending_ until the next position record gives it a position, or until the next ping, or
 * Finish, sends it with the position recorded before it. Text records go out with the last
 * position, or wait in heldMarks_ for the first one. Units from 105 and the depth of the last 111
 * carry over to later pings, and once the sink returns false, stopped_ ends all further output.
 */
#include "core/export/survey_reader.h"

#include "core/protocol/sentence.h"

namespace kavrel {
namespace {

// Only 1 means feet, any other value metres: 10 ft gives 3.048 m.
double ToMetres(double value, int units) {
    return units == 1 ? value * kMetresPerFoot : value;
}

}  // namespace

SurveyReader::SurveyReader(SurveyChannel channel, SurveySink& sink)
    : channel_(channel), sink_(sink) {}

void SurveyReader::OnSentence(const ScannedSentence& sentence) {
    // Playback never delivers a sentence without its CR LF, nor one whose
    // checksum fails; neither does the export.
    if (stopped_ || !sentence.terminated || !ReceivedChecksumOk(sentence.bytes)) return;
    const std::string_view bytes = sentence.bytes;
    switch (ExtractMessageId(bytes)) {
        case 105:
            // Field 3 of the configuration reply: 0 metres, 1 feet.
            units_ = ParseIntField(SentenceField(bytes, 3)) == 1 ? 1 : 0;
            break;
        case 111: {
            PingRecord record;
            if (DecodePingRecord(bytes, record) != kDecodeOk) return;
            // Updated even when the zoom channel is exported, so zoom pings carry the depth of the
            // last main ping.
            lastMainDepthMetres_ = ToMetres(record.depthValue, units_);
            // A 111 closes the window in which the position record of the
            // ping before it may stand, whichever channel is exported.
            EmitPending();
            if (channel_ != SurveyChannel::kMain) return;
            SurveyPing ping;
            ping.messageId = 111;
            ping.units = units_;
            ping.depthMetres = lastMainDepthMetres_;
            ping.rangeValue = record.rangeValue;
            ping.rangeMetres = ToMetres(record.rangeValue, units_);
            ping.gain = record.gainValue;
            ping.samples = record.samples;
            OnPingSentence(ping);
            break;
        }
        case 121:
        case 161: {
            if (channel_ != SurveyChannel::kZoom) return;
            // Read again because both zoom ids share this case and the decoder needs the actual
            // one.
            const int id = ExtractMessageId(bytes);
            ZoomRecord record;
            if (DecodeZoomRecord(bytes, id, record) != kDecodeOk) return;
            EmitPending();
            SurveyPing ping;
            ping.messageId = id;
            ping.units = units_;
            ping.depthMetres = lastMainDepthMetres_;
            ping.rangeValue = record.rangeValue;
            ping.rangeMetres = ToMetres(record.rangeValue, units_);
            ping.offsetMetres = ToMetres(record.offsetValue, units_);
            ping.samples = record.samples;
            OnPingSentence(ping);
            break;
        }
        case 151: {
            PositionRecord position;
            // Decoding returns 0 on success; a record that fails is skipped and leaves
            // lastPosition_ unchanged.
            if (DecodePositionRecord(bytes, position) == 0) OnPosition(position);
            break;
        }
        case 152: {
            TextRecord text;
            if (DecodeTextRecord(bytes, text) == 0) OnText(text);
            break;
        }
        default:
            break;
    }
}

void SurveyReader::OnPingSentence(const SurveyPing& ping) {
    pending_ = ping;
    // Numbered from 1 across the whole survey; the fallback is captured now, so it is the position
    // recorded before this ping.
    pending_->number = ++pings_;
    pendingFallback_ = lastPosition_;
}

void SurveyReader::OnPosition(const PositionRecord& position) {
    ++positions_;
    lastPosition_ = position;
    if (pending_) {
        Emit(*pending_, position);
        pending_.reset();
    }
    // Held marks take the first position that follows them, in their original order.
    while (!heldMarks_.empty() && !stopped_) {
        EmitMark(heldMarks_.front(), position);
        heldMarks_.pop_front();
    }
}

void SurveyReader::OnText(const TextRecord& text) {
    SurveyMark mark;
    mark.time = text.time;
    mark.text = text.text;
    ++marks_;
    // Once any position exists, or the hold is full, a mark goes on at once with whatever position
    // there is.
    if (lastPosition_ || heldMarks_.size() >= kMaxHeldMarks) {
        EmitMark(mark, lastPosition_);
    } else {
        heldMarks_.push_back(std::move(mark));
    }
}

void SurveyReader::EmitPending() {
    if (!pending_) return;
    Emit(*pending_, pendingFallback_);
    pending_.reset();
}

void SurveyReader::Emit(SurveyPing& ping, const std::optional<PositionRecord>& position) {
    if (stopped_) return;
    if (position) {
        ping.positioned = true;
        ping.time = position->time;
        ping.latitude = position->latitude;
        ping.longitude = position->longitude;
        ping.heading = position->heading;
        ping.speed = position->speed;
    } else {
        ++unpositioned_;
    }
    // A false from the sink stops all later pings and marks.
    if (!sink_.OnPing(ping)) stopped_ = true;
}

void SurveyReader::EmitMark(SurveyMark& mark, const std::optional<PositionRecord>& position) {
    if (stopped_) return;
    if (position) {
        mark.positioned = true;
        mark.latitude = position->latitude;
        mark.longitude = position->longitude;
    }
    if (!sink_.OnMark(mark)) stopped_ = true;
}

void SurveyReader::Finish() {
    // A ping still waiting gets its fallback; held marks go on without a position.
    EmitPending();
    while (!heldMarks_.empty() && !stopped_) {
        EmitMark(heldMarks_.front(), std::nullopt);
        heldMarks_.pop_front();
    }
}

}  // namespace kavrel

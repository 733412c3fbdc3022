#include "core/link/sensor_sentence_assembler.h"

#include <algorithm>
#include <utility>

#include "core/protocol/sentence.h"

namespace kavrel {

namespace {

constexpr int kSensorPowerUp = 1;
constexpr int kSensorFlashFailure = 5;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kNone = std::string_view::npos;

// Length of the longest tail of `bytes` that could grow into a sentence
// start or a boot announcement once more bytes arrive.
std::size_t PartialMarkerLength(std::string_view bytes) {
    const std::size_t longest = std::min<std::size_t>(bytes.size(), kSentenceStart.size() - 1);
    for (std::size_t k = longest; k > 0; --k) {
        const std::string_view tail = bytes.substr(bytes.size() - k);
        if (kSentenceStart.starts_with(tail) ||
            SensorSentenceAssembler::kBootAnnouncement.starts_with(tail)) {
            return k;
        }
    }
    return 0;
}

}  // namespace

SensorSentenceAssembler::SensorSentenceAssembler(SerialLink& port, SentenceSink& sink,
                                                 const Clock& clock, int& sensorState,
                                                 int& count109, std::function<bool()> isPlayback)
    : port_(port),
      sink_(sink),
      clock_(clock),
      sensorState_(sensorState),
      count109_(count109),
      isPlayback_(std::move(isPlayback)) {
    cutPiece_.reserve(kMaxSentenceBytes + kLineEnd.size());
}

void SensorSentenceAssembler::Feed(std::string_view bytes) {
    if (bytes.empty()) return;
    if (sensorState_ < kSensorPowerUp) sensorState_ = kSensorPowerUp;

    Poll();
    while (!bytes.empty()) {
        // Process always leaves room, so every pass takes at least one byte.
        const std::string_view piece = bytes.substr(0, static_cast<std::size_t>(fifo_.Room()));
        fifo_.Append(piece);
        bytes.remove_prefix(piece.size());
        Process();
    }
}

void SensorSentenceAssembler::Poll() {
    if (awaitingReply_ && clock_.TickMs() - replyWaitStart_ >= kBootReplyTimeoutMs) {
        FinishHandshake();
    }
}

void SensorSentenceAssembler::Reset() {
    fifo_.Clear();
    latch_ = false;
    awaitingReply_ = false;
    reply_.clear();
}

void SensorSentenceAssembler::Process() {
    // An announcement is a hard boundary: sentences completed before it are
    // delivered first, anything unfinished before it was cut by the restart.
    // Ping payloads are raw bytes, so "$FISH" or "$PTLX" could in principle
    // occur inside one; with 200 payload bytes that is about once in 2^32
    // pings, and such a ping is lost, never misread.
    for (;;) {
        if (awaitingReply_) {
            TakeBootReply();
            if (awaitingReply_) break;  // everything buffered was reply
        }
        const std::size_t announcement = fifo_.Unread().find(kBootAnnouncement);
        DeliverSentences(announcement == kNone ? fifo_.Available() : announcement);
        if (announcement == kNone) break;
        HandleAnnouncement();
    }
    Trim();
}

// The boot loader's reply is the next three bytes after the announcement we
// echoed, whether they came in the same read as the announcement or later.
void SensorSentenceAssembler::TakeBootReply() {
    const std::string_view bytes = fifo_.Unread();
    const std::size_t take = std::min(kBootReplyBytes - reply_.size(), bytes.size());
    reply_.append(bytes.substr(0, take));
    fifo_.Skip(static_cast<int>(take));
    if (reply_.size() == kBootReplyBytes) FinishHandshake();
}

void SensorSentenceAssembler::DeliverSentences(std::size_t limit) {
    for (;;) {
        const std::string_view bytes = fifo_.Unread().substr(0, limit);
        const std::size_t start = bytes.find(kSentenceStart);
        if (start == kNone) return;
        latch_ = false;  // the sensor speaks its protocol again
        const std::size_t end = bytes.find(kLineEnd, start);
        if (end == kNone) return;

        // A second start before the line end: the first sentence lost its
        // tail. Hand the piece on as cut rather than let it swallow the good
        // one behind it.
        const std::size_t next = bytes.find(kSentenceStart, start + 1);
        if (next < end) {
            statistics_.noiseBytes += static_cast<std::int64_t>(start);
            DeliverCut(bytes.substr(start, next - start));
            fifo_.Skip(static_cast<int>(next));
            limit -= next;
            continue;
        }

        statistics_.noiseBytes += static_cast<std::int64_t>(start);
        const std::size_t length = end + kLineEnd.size() - start;
        const std::string_view sentence = bytes.substr(start, length);
        fifo_.Skip(static_cast<int>(start + length));
        limit -= start + length;
        // The port is read in playback too, but live data must not mix with
        // the replayed file.
        if (isPlayback_ && isPlayback_()) {
            ++statistics_.sentencesDroppedInPlayback;
            continue;
        }
        ++statistics_.sentencesDelivered;
        sink_.OnSensorSentence(sentence);
    }
}

void SensorSentenceAssembler::DeliverCut(std::string_view piece) {
    ++statistics_.cutSentences;
    if (isPlayback_ && isPlayback_()) return;
    cutPiece_.assign(piece);
    cutPiece_.append(kLineEnd);
    sink_.OnCutSentence(cutPiece_);
}

void SensorSentenceAssembler::HandleAnnouncement() {
    const std::string_view bytes = fifo_.Unread();
    const std::size_t at = bytes.find(kBootAnnouncement);
    const std::size_t start = bytes.substr(0, at).find(kSentenceStart);
    if (start != kNone) {
        statistics_.noiseBytes += static_cast<std::int64_t>(start);
        // Every sentence started before the restart was cut by it.
        std::string_view pending = bytes.substr(start, at - start);
        for (;;) {
            const std::size_t next = pending.find(kSentenceStart, 1);
            DeliverCut(pending.substr(0, next));
            if (next == kNone) break;
            pending.remove_prefix(next);
        }
    } else {
        statistics_.noiseBytes += static_cast<std::int64_t>(at);
    }
    fifo_.Skip(static_cast<int>(at + kBootAnnouncement.size()));

    if (latch_) return;
    latch_ = true;
    ++statistics_.bootAnnouncementsAnswered;
    port_.Write(kBootAnnouncement);
    awaitingReply_ = true;
    replyWaitStart_ = clock_.TickMs();
    reply_.clear();
}

void SensorSentenceAssembler::Trim() {
    const std::string_view bytes = fifo_.Unread();
    const std::size_t start = bytes.find(kSentenceStart);
    if (start == kNone) {
        const std::size_t noise = bytes.size() - PartialMarkerLength(bytes);
        statistics_.noiseBytes += static_cast<std::int64_t>(noise);
        fifo_.Skip(static_cast<int>(noise));
        return;
    }
    statistics_.noiseBytes += static_cast<std::int64_t>(start);
    fifo_.Skip(static_cast<int>(start));
    if (fifo_.Room() > 0) return;

    // A full buffer and still no line end: longer than any sentence the
    // sensor sends. Drop it and resynchronise on the next start, if any.
    ++statistics_.overlongSentences;
    const std::string_view pending = fifo_.Unread();
    const std::size_t next = pending.find(kSentenceStart, 1);
    const std::size_t drop = next != kNone ? next : pending.size() - PartialMarkerLength(pending);
    fifo_.Skip(static_cast<int>(drop));
}

void SensorSentenceAssembler::FinishHandshake() {
    awaitingReply_ = false;
    if (reply_.empty() || reply_[0] != '\0') sensorState_ = kSensorFlashFailure;
    port_.Write(kBootContinue);
    count109_ = 0;
    reply_.clear();
}

}  // namespace kavrel

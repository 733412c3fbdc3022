#pragma once
// The sensor port's input side: cuts the byte stream into "$PTLX ... CR LF"
// sentences and answers the boot loader's "$FISH" announcement. The port
// adapter feeds it every chunk it reads; the owner also calls Poll on its
// 100 ms timer so a boot-loader reply that never comes is noticed.
//
// Every complete sentence is delivered as soon as its CR LF is in, however
// many arrive in one chunk. Memory is fixed: the buffer holds at most one
// pending sentence (kMaxSentenceBytes, CR LF included) and nothing else
// survives between chunks but a possible start of a marker.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/link/byte_fifo.h"
#include "core/link/sentence_sink.h"
#include "core/link/serial_link.h"
#include "core/util/clock.h"

namespace kavrel {

// What the assembly dropped, for the status display and the log.
struct SensorInputStatistics {
    std::int64_t sentencesDelivered = 0;
    std::int64_t sentencesDroppedInPlayback = 0;
    // Bytes outside any sentence: line noise, binary garbage.
    std::int64_t noiseBytes = 0;
    // Sentences broken off before their CR LF by the start of another one
    // or by a boot announcement (the sensor restarted).
    std::int64_t cutSentences = 0;
    // Starts with no CR LF within kMaxSentenceBytes.
    std::int64_t overlongSentences = 0;
    std::int64_t bootAnnouncementsAnswered = 0;
};

class SensorSentenceAssembler {
public:
    // The longest sentence kept, CR LF included; the buffer's capacity.
    static constexpr int kMaxSentenceBytes = 4096;
    // The boot loader announces itself with "$FISH" and waits to be claimed:
    // the program echoes "$FISH", the boot loader answers three bytes (0x00
    // first when its flash is sound), and "BS" lets it carry on.
    static constexpr std::string_view kBootAnnouncement = "$FISH";
    static constexpr std::string_view kBootContinue = "BS";
    static constexpr std::size_t kBootReplyBytes = 3;
    static constexpr std::int64_t kBootReplyTimeoutMs = 1000;

    // `sensorState` becomes Power-up (1) when the first bytes arrive and
    // Flash Failure (5) when the boot loader's reply is missing or bad;
    // `count109` is reset by the handshake, so the next Start Pinging
    // configures the restarted sensor again.
    SensorSentenceAssembler(SerialLink& port, SentenceSink& sink, const Clock& clock,
                            int& sensorState, int& count109, std::function<bool()> isPlayback);

    // One chunk of bytes as read from the port, any size.
    void Feed(std::string_view bytes);
    // Ends a wait for the boot loader's reply that has timed out.
    void Poll();
    // Forgets partial input and the handshake; for a port that was reopened.
    void Reset();

    bool AwaitingBootReply() const { return awaitingReply_; }
    const SensorInputStatistics& Statistics() const { return statistics_; }

private:
    void Process();
    void DeliverSentences(std::size_t limit);
    void DeliverCut(std::string_view piece);
    void TakeBootReply();
    void HandleAnnouncement();
    void Trim();
    void FinishHandshake();

    SerialLink& port_;
    SentenceSink& sink_;
    const Clock& clock_;
    int& sensorState_;
    int& count109_;
    std::function<bool()> isPlayback_;

    CByteFifo fifo_{kMaxSentenceBytes};
    // Set once an announcement has been answered; cleared when the sensor
    // starts a sentence again. A boot loader that repeats its announcement
    // is answered once per restart.
    bool latch_ = false;
    bool awaitingReply_ = false;
    std::int64_t replyWaitStart_ = 0;
    std::string reply_;
    std::string cutPiece_;  // capacity kept between uses
    SensorInputStatistics statistics_;
};

}  // namespace kavrel

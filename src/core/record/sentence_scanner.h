#pragma once
// Finds the sentences in a stream of record-file bytes the way playback does:
// a sentence runs from "$PTLX" through the next CR LF inclusive, and whatever
// lies between sentences is not part of any sentence. The scanner is fed the
// stream in chunks of any size (a sentence may straddle chunks) and holds at
// most one sentence of its own, so its memory does not grow with the input.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kavrel {

// Longest sentence the scanner keeps, CR LF included. Real sentences are a
// few hundred bytes; a longer run from "$PTLX" without CR LF is damage.
inline constexpr std::size_t kMaxScannedSentenceBytes = 64 * 1024;

struct ScannedSentence {
    std::uint64_t offset = 0;  // stream offset of the '$'
    std::string_view bytes;    // "$PTLX" through CR LF; valid only during the call
    bool terminated = true;    // false for a last sentence cut off by the end of the stream
};

enum class GarbageKind {
    kStray,     // bytes between sentences (before, after or between them)
    kOverlong,  // a "$PTLX" and what follows it, when no CR LF came within the length cap
};

// One run of bytes that belongs to no sentence. Adjacent bytes of the same
// kind are reported as one run, however the stream was chunked.
struct GarbageRun {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    GarbageKind kind = GarbageKind::kStray;
};

class ScannedSentenceSink {
public:
    virtual ~ScannedSentenceSink() = default;
    virtual void OnSentence(const ScannedSentence& sentence) = 0;
    virtual void OnGarbage(const GarbageRun& run) = 0;
};

class SentenceScanner {
public:
    explicit SentenceScanner(std::size_t maxSentenceBytes = kMaxScannedSentenceBytes);

    // Scans the next bytes of the stream. Sentences lying wholly inside
    // `chunk` are handed on as views into it, without a copy.
    void Feed(std::string_view chunk, ScannedSentenceSink& sink);

    // End of the stream: a sentence still open counts, unterminated, and
    // pending stray bytes are reported. The scanner is then ready for a new
    // stream starting at offset 0.
    void Finish(ScannedSentenceSink& sink);

    std::uint64_t BytesSeen() const { return streamOffset_; }

private:
    enum class Mode { kSearching, kInSentence, kDiscarding };

    // Each returns how many bytes of `rest` it consumed.
    std::size_t Search(std::string_view rest, std::uint64_t base, ScannedSentenceSink& sink);
    std::size_t ContinueSentence(std::string_view rest, ScannedSentenceSink& sink);
    void AddGarbage(std::uint64_t offset, std::uint64_t length, GarbageKind kind,
                    ScannedSentenceSink& sink);
    void FlushGarbage(ScannedSentenceSink& sink);

    std::size_t maxSentenceBytes_;
    Mode mode_ = Mode::kSearching;
    std::uint64_t streamOffset_ = 0;  // offset of the next byte to be fed
    // kInSentence: the sentence so far (when it straddles chunks).
    // kSearching/kDiscarding: a possible start marker cut by the chunk end.
    std::string pending_;
    std::uint64_t pendingOffset_ = 0;
    GarbageRun garbage_{};  // pending run, length 0 when none
};

}  // namespace kavrel

#include "core/record/sentence_scanner.h"

#include <algorithm>
#include <cstring>

#include "core/protocol/sentence.h"

namespace kavrel {
namespace {

constexpr std::size_t kMarkerBytes = kSentenceStart.size();

// Index of the '\n' of the first CR LF in `bytes` whose '\n' lies at or after
// `from` (the CR may be the byte before `from`, or `previous` when `from` is
// 0), or npos.
std::size_t FindLineEnd(std::string_view bytes, std::size_t from, char previous) {
    while (from < bytes.size()) {
        const void* hit = std::memchr(bytes.data() + from, '\n', bytes.size() - from);
        if (hit == nullptr) return std::string_view::npos;
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes.data());
        const char before = at == 0 ? previous : bytes[at - 1];
        if (before == '\r') return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

}  // namespace

SentenceScanner::SentenceScanner(std::size_t maxSentenceBytes)
    // A sentence needs room for its marker and CR LF, whatever the caller asks.
    : maxSentenceBytes_(std::max(maxSentenceBytes, kMarkerBytes + 2)) {}

void SentenceScanner::Feed(std::string_view chunk, ScannedSentenceSink& sink) {
    std::size_t pos = 0;
    while (pos < chunk.size()) {
        const std::string_view rest = chunk.substr(pos);
        const std::uint64_t base = streamOffset_ + pos;
        pos += mode_ == Mode::kInSentence ? ContinueSentence(rest, sink) : Search(rest, base, sink);
    }
    streamOffset_ += chunk.size();
}

std::size_t SentenceScanner::Search(std::string_view rest, std::uint64_t base, ScannedSentenceSink& sink) {
    const GarbageKind kind =
        mode_ == Mode::kDiscarding ? GarbageKind::kOverlong : GarbageKind::kStray;
    if (!pending_.empty()) {
        // The previous chunk ended with the first bytes of a marker.
        const std::size_t need = kMarkerBytes - pending_.size();
        const std::size_t have = std::min(need, rest.size());
        if (rest.substr(0, have) != kSentenceStart.substr(pending_.size(), have)) {
            // Not a marker after all; the bytes of `rest` are searched afresh
            // (the pending bytes hold no other '$').
            AddGarbage(pendingOffset_, pending_.size(), kind, sink);
            pending_.clear();
            return 0;
        }
        pending_.append(rest.substr(0, have));
        if (have == need) mode_ = Mode::kInSentence;
        return have;
    }

    std::size_t from = 0;
    while (true) {
        const void* hit = std::memchr(rest.data() + from, '$', rest.size() - from);
        if (hit == nullptr) {
            AddGarbage(base, rest.size(), kind, sink);
            return rest.size();
        }
        const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - rest.data());
        const std::size_t avail = std::min(rest.size() - at, kMarkerBytes);
        if (rest.substr(at, avail) == kSentenceStart.substr(0, avail)) {
            AddGarbage(base, at, kind, sink);
            pendingOffset_ = base + at;
            if (avail == kMarkerBytes) {
                mode_ = Mode::kInSentence;
                return at;
            }
            pending_.assign(rest.substr(at));  // a marker cut by the end of the chunk
            return rest.size();
        }
        from = at + 1;
    }
}

std::size_t SentenceScanner::ContinueSentence(std::string_view rest, ScannedSentenceSink& sink) {
    if (pending_.empty()) {
        // The sentence starts at rest[0] with a whole marker: the common case,
        // handed on straight from the caller's bytes.
        const std::size_t window = std::min(rest.size(), maxSentenceBytes_);
        const std::size_t end = FindLineEnd(rest.substr(0, window), kMarkerBytes, '\0');
        if (end != std::string_view::npos) {
            FlushGarbage(sink);
            sink.OnSentence({pendingOffset_, rest.substr(0, end + 1), true});
            mode_ = Mode::kSearching;
            return end + 1;
        }
        if (rest.size() >= maxSentenceBytes_) {
            AddGarbage(pendingOffset_, maxSentenceBytes_, GarbageKind::kOverlong, sink);
            mode_ = Mode::kDiscarding;
            return maxSentenceBytes_;
        }
        pending_.assign(rest);
        return rest.size();
    }

    // The sentence straddles chunks: its start is held in pending_.
    const std::size_t room = maxSentenceBytes_ - pending_.size();
    const std::size_t window = std::min(rest.size(), room);
    const std::size_t end = FindLineEnd(rest.substr(0, window), 0, pending_.back());
    if (end != std::string_view::npos) {
        pending_.append(rest.substr(0, end + 1));
        FlushGarbage(sink);
        sink.OnSentence({pendingOffset_, pending_, true});
        pending_.clear();
        mode_ = Mode::kSearching;
        return end + 1;
    }
    if (rest.size() >= room) {
        AddGarbage(pendingOffset_, maxSentenceBytes_, GarbageKind::kOverlong, sink);
        pending_.clear();
        mode_ = Mode::kDiscarding;
        return room;
    }
    pending_.append(rest);
    return rest.size();
}

void SentenceScanner::Finish(ScannedSentenceSink& sink) {
    if (mode_ == Mode::kInSentence) {
        // The last sentence of a file counts even without its CR LF.
        FlushGarbage(sink);
        sink.OnSentence({pendingOffset_, pending_, false});
    } else if (!pending_.empty()) {
        AddGarbage(pendingOffset_, pending_.size(),
                   mode_ == Mode::kDiscarding ? GarbageKind::kOverlong : GarbageKind::kStray, sink);
    }
    FlushGarbage(sink);
    pending_.clear();
    mode_ = Mode::kSearching;
    streamOffset_ = 0;
    pendingOffset_ = 0;
}

void SentenceScanner::AddGarbage(std::uint64_t offset, std::uint64_t length, GarbageKind kind,
                                 ScannedSentenceSink& sink) {
    if (length == 0) return;
    if (garbage_.length > 0 && garbage_.kind == kind &&
        garbage_.offset + garbage_.length == offset) {
        garbage_.length += length;
        return;
    }
    FlushGarbage(sink);
    garbage_ = {offset, length, kind};
}

void SentenceScanner::FlushGarbage(ScannedSentenceSink& sink) {
    if (garbage_.length == 0) return;
    sink.OnGarbage(garbage_);
    garbage_ = {};
}

}  // namespace kavrel

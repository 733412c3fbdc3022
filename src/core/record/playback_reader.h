#pragma once
// The sentence source of playback: hands out the sentences of a record file
// one at a time, in file order, through a fixed read buffer, so a file of any
// size replays in constant memory. Pacing (one sentence per interval, pause,
// fast) belongs to the caller, which asks for the next sentence when its
// timer fires.
//
// Rules of replay kept from the old program: a sentence runs from "$PTLX"
// through its CR LF; anything between sentences is skipped; a sentence longer
// than 1000 bytes is cut to its first 1000 (the dispatcher then counts it as
// a checksum error) and one shorter than 10 bytes is dropped.
//
// Mended: the old reader stopped as soon as 50 bytes or fewer remained after
// a sentence, so a short last sentence (a final text record, say) was never
// played. Here every complete sentence of the file is played.

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "core/record/sentence_scanner.h"

namespace kavrel {

class PlaybackReader : private ScannedSentenceSink {
public:
    static constexpr std::size_t kMaxPlayedSentenceBytes = 1000;
    static constexpr std::size_t kMinPlayedSentenceBytes = 10;

    enum class Step {
        kSentence,  // `sentence` holds the next sentence
        kLooped,    // end of file reached with looping on: rewound; ask again
        kEnd,       // no further sentence
        kError,     // the file could not be read; Error() says why
    };

    PlaybackReader() = default;
    ~PlaybackReader() override;
    PlaybackReader(const PlaybackReader&) = delete;
    PlaybackReader& operator=(const PlaybackReader&) = delete;

    // Opens a file for replay; false with Error() set when it cannot be read.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }

    Step Next(std::string& sentence, bool loop);

    // Goes on from the first whole sentence that starts at or after byte
    // `offset` of the file (a sentence cut by the offset is skipped). False
    // when no file is open or the offset lies beyond its end.
    bool Seek(std::uint64_t offset);
    // Byte of the file just past the last sentence handed out, and the
    // file's size when it was opened: the replay's progress.
    std::uint64_t Position() const { return position_; }
    std::uint64_t FileSize() const { return fileSize_; }

    // Sentences handed out since the last open or rewind.
    std::uint64_t SentencesPlayed() const { return played_; }
    const std::string& Error() const { return error_; }
    const std::string& Path() const { return path_; }

private:
    void OnSentence(const ScannedSentence& s) override;
    void OnGarbage(const GarbageRun&) override {}
    bool Fill();  // reads one more chunk; false at end of file or on error
    bool Rewind();

    std::FILE* file_ = nullptr;
    std::string path_;
    std::string error_;
    std::vector<char> buffer_;
    SentenceScanner scanner_;
    struct Ready {
        std::uint64_t end = 0;  // file offset just past the sentence
        std::string bytes;
    };
    std::deque<Ready> ready_;
    // File offset of the scanner's stream offset 0 (moved by a seek).
    std::uint64_t streamBase_ = 0;
    std::uint64_t position_ = 0;
    std::uint64_t fileSize_ = 0;
    bool eof_ = false;
    std::uint64_t played_ = 0;
    std::uint64_t playedThisPass_ = 0;
    std::uint64_t bytesRead_ = 0;  // of this pass, for the place of a read error
};

}  // namespace kavrel

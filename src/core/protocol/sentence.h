#pragma once
// The one sentence syntax of the sensor protocol and of record files:
//   $PTLX,<id>,<letter>,<fields...>*HH<CR><LF>
// HH is the XOR of every byte between the '$' and the '*', as two upper-case
// hex digits. Sentences are handled as byte strings (std::string_view): the
// ping payloads may hold any byte, 0x00, ',' and '*' included.

#include <cstdint>
#include <string>
#include <string_view>

namespace kavrel {

inline constexpr std::string_view kSentenceStart = "$PTLX";

// Checksum for composing: XOR of the bytes from the second character up to
// the first '*', CR or LF, or the end of the text.
std::uint8_t SentenceChecksum(std::string_view text);

// Appends "*HH\r\n" to a composed body (which ends with its last comma).
std::string CompleteSentence(std::string_view body);

// Only the tail "*HH\r\n" that CompleteSentence would append to `body`: for
// writers that send a composed body and its tail in two writes.
std::string SentenceTail(std::string_view body);

// Appends "*HH\r\n" where HH covers every byte after the '$', payload bytes
// ('*' included) too: how the sensor completes its ping sentences.
std::string CompleteRawSentence(std::string_view body);

// Checksum check of a received sentence of length L (CR LF included): the
// digits stand at L-4 and L-3 and cover bytes 1..L-6. Digits are converted
// the way the sensor does it ('0'-based, minus 7 above 9), so lower-case hex
// fails. With L below 7 the computed checksum is 0.
bool ReceivedChecksumOk(std::string_view sentence);

// The integer value of field 1 (between the first and second comma), 0 when
// absent or not a number.
int ExtractMessageId(std::string_view sentence);

// Field n of a sentence (field 0 is "$PTLX"): the bytes between the n-th and
// the (n+1)-th comma; the last field runs to the '*' (or the end). Returns an
// empty view when the sentence has fewer fields. Not for payload sentences
// past their payload comma: payload bytes may contain ',' and '*'.
std::string_view SentenceField(std::string_view sentence, int n);

// The first fields of a sentence located in one pass, each exactly as
// SentenceField gives it: for decoders that read several fields of every
// record of a file. Not for payload sentences past their payload comma.
class SentenceFields {
public:
    static constexpr int kMaxFields = 12;
    // Locates fields 0 to count - 1 (at most kMaxFields).
    SentenceFields(std::string_view sentence, int count);
    // Field n, empty when the sentence has fewer fields or n was not located.
    std::string_view operator[](int n) const;
    // Whether the sentence has an n-th comma (0 < n < count).
    bool HasComma(int n) const { return n > 0 && n < count_ && n <= commas_; }

private:
    std::string_view s_;
    int count_;
    int commas_ = 0;
    std::size_t start_[kMaxFields]{};
    std::size_t end_[kMaxFields]{};
};

// Position just after the n-th comma (n >= 1), or npos when there are fewer.
std::size_t PositionAfterComma(std::string_view sentence, int n);

// Plain decimal conversion as the C library's atoi/atof do: leading blanks,
// optional sign, digits; stops at the first character that cannot belong to
// the number; an empty or non-numeric field reads as 0.
int ParseIntField(std::string_view field);
double ParseDoubleField(std::string_view field);

}  // namespace kavrel

/*
 * Builds a one-line printable copy of a sentence for display. Trailing CR and LF are stripped
 * first. The message id picks the comma after which the payload starts, and up to 200 bytes from
 * there are written as bracketed, space-separated hex. The text before and after the payload goes
 * through AppendText.
 */
#include "core/protocol/readable_sentence.h"

#include "core/protocol/ping_record.h"
#include "core/protocol/sentence.h"

namespace kavrel {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The comma the payload follows, by message id; 0: no payload.
int PayloadComma(int messageId) {
    // Only 111 and 121 are given a payload comma. Any other id, 161 included, returns 0, and all
    // of its bytes are shown as escaped text.
    switch (messageId) {
        case 111:
            return 9;
        case 121:
            return 6;
        default:
            return 0;
    }
}

void AppendHex(std::string& out, unsigned char byte) {
    out.push_back(kHexDigits[byte >> 4]);
    out.push_back(kHexDigits[byte & 0x0F]);
}

void AppendText(std::string& out, std::string_view text) {
    for (const char c : text) {
        // The cast to unsigned makes bytes at or above 0x80 escape too, and keeps AppendHex's
        // digit indexes within 0..15; for example, CR becomes "\x0D".
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            out.push_back(c);
        } else {
            out += "\\x";
            AppendHex(out, byte);
        }
    }
}

}  // namespace

std::string ReadableSentence(std::string_view sentence) {
    while (!sentence.empty() && (sentence.back() == '\n' || sentence.back() == '\r')) {
        sentence.remove_suffix(1);
    }
    std::string out;
    // Three characters per byte covers hex payload bytes ("HH "); escaped bytes take four, so the
    // string may still grow.
    out.reserve(sentence.size() * 3);
    const int comma = PayloadComma(ExtractMessageId(sentence));
    const std::size_t start =
        comma > 0 ? PositionAfterComma(sentence, comma) : std::string_view::npos;
    // npos also results when a payload id has fewer commas than its payload comma, so the whole
    // sentence is shown as text.
    if (start == std::string_view::npos) {
        AppendText(out, sentence);
        return out;
    }
    // A short sentence has fewer payload bytes than it should; never read
    // past its end.
    const std::size_t length = std::min(kPayloadBytes, sentence.size() - start);
    AppendText(out, sentence.substr(0, start));
    out.push_back('[');
    for (std::size_t i = 0; i < length; ++i) {
        if (i > 0) out.push_back(' ');
        AppendHex(out, static_cast<unsigned char>(sentence[start + i]));
    }
    out.push_back(']');
    // Bytes past the first 200, such as the "*HH" of a full 111, follow the closing bracket as
    // text.
    AppendText(out, sentence.substr(start + length));
    return out;
}

}  // namespace kavrel

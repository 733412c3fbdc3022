#pragma once
// The byte framing of the external event source: 0x06 0x01 TEXT 0x04 for an
// event with a text, a lone 0x06 for an event without one. The receiver
// keeps at most 255 text bytes and cannot carry the framing bytes or a line
// end inside a text, so such texts are refused.

#include <optional>
#include <string>
#include <string_view>

namespace kavrel::sim {

inline constexpr char kEventStart = 0x06;
inline constexpr char kEventText = 0x01;
inline constexpr char kEventEnd = 0x04;
inline constexpr std::size_t kMaxEventText = 255;

// The framed event, to be sent in one write; nullopt for a text that cannot
// be framed.
std::optional<std::string> EventFrame(std::string_view text);
std::string BlankEventFrame();

}  // namespace kavrel::sim

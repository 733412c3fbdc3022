#pragma once
// A received sentence as an operator can read it. The ping sentences (111
// and 121) carry 200 raw sample bytes after a fixed comma; shown as they
// are, those bytes are control characters and garbage in a label, so the
// payload is written out as hex. Any other byte outside printable ASCII is
// written as "\xHH"; the closing CR LF is left off.

#include <string>
#include <string_view>

namespace kavrel {

std::string ReadableSentence(std::string_view sentence);

}  // namespace kavrel

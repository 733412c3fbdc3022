#pragma once
// Where the link writes its diagnostic lines. The owner connects the
// diagnostic log, which stamps each line with the time and drops it outside
// debug mode; an empty sink drops every line.

#include <functional>
#include <string_view>

namespace kavrel {

using DiagnosticSink = std::function<void(std::string_view message)>;

}  // namespace kavrel

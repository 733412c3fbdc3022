#pragma once
// Receives each external event mark framed on the event port. The owner
// turns the text into a text record and passes it to the dispatcher.

#include <string_view>

namespace kavrel {

class EventMarkSink {
public:
    virtual ~EventMarkSink() = default;
    // The sender's text, or a single blank for a mark without text; valid
    // only during the call.
    virtual void OnExternalEvent(std::string_view text) = 0;
};

}  // namespace kavrel

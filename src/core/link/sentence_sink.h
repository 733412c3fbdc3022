#pragma once
// Receives every complete sensor sentence the sensor port assembles.

#include <string_view>

namespace kavrel {

class SentenceSink {
public:
    virtual ~SentenceSink() = default;
    // `sentence` runs from its '$' to its LF inclusive and may hold any byte
    // but the pair CR LF. It is valid only during the call, and the sink must
    // not feed the assembler that called it.
    virtual void OnSensorSentence(std::string_view sentence) = 0;
    // A sentence broken off before its CR LF (by the start of the next one or
    // by a boot announcement), as received with CR LF added. It is not a
    // sentence to decode, but it must leave a trace in the counters and the
    // record file. Same lifetime rules as above.
    virtual void OnCutSentence(std::string_view piece) = 0;
};

}  // namespace kavrel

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
};

}  // namespace kavrel

#include "core/session/sensor_commander.h"

#include <string>

#include "core/protocol/command_builder.h"

namespace kavrel {

int SensorCommander::SendSensorCommand(int messageId) {
    // Nothing at all (no format, no log line) while the port is closed or a
    // file is replayed: the queue then treats the command as not sent.
    if (!port_.IsOpen() || operatingState_ == OperatingState::kPlayback) return 0;
    const std::string sentence = FormatSensorCommand(messageId, params_);
    if (sentence.empty()) return 0;
    log_.Write("Sending: " + sentence);
    const int written = port_.Write(sentence);
    return written == static_cast<int>(sentence.size()) ? 1 : 0;
}

}  // namespace kavrel

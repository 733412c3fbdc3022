#pragma once
// What the command queue uses to put one command on the wire: the command
// builder formats the sentence for `messageId` from the current command
// parameters and writes it to the sensor port.

namespace kavrel {

class CommandTransmitter {
public:
    virtual ~CommandTransmitter() = default;
    // 1 when the sentence was written, else 0 (port closed, replaying a
    // record file, not a command id, short write).
    virtual int SendSensorCommand(int messageId) = 0;
};

}  // namespace kavrel

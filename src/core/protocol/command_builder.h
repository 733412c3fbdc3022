#pragma once
// The sensor command catalogue: message id -> complete command sentence.

#include <string>

#include "core/session/command_parameters.h"

namespace kavrel {

// Command ids the program sends. 508 is the queue's name for "108 with rate
// 0" (stop pinging), so a pending start and a pending stop can be told apart;
// the wire carries 108 for both.
enum CommandId : int {
    kCommandVersion = 100,
    kCommandMode = 102,
    kCommandConfiguration = 104,
    kCommandDiagnostic = 106,
    kCommandPingRate = 108,
    kCommandStopPinging = 508,
};

// The complete sentence ("*HH\r\n" included) for a catalogue id, from the
// current parameters. Advances `configVersion` first for 102 and 104; leaves
// `sequenceLetter` alone (the queue advances it per transmission). Any other
// id gives an empty string and changes nothing.
std::string FormatSensorCommand(int messageId, CommandParameters& params);

}  // namespace kavrel

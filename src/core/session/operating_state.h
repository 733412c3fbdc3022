#pragma once
// What the program is doing with the data stream as a whole.

namespace kavrel {

enum class OperatingState : int {
    kAcquisition = 0,  // live data, shown only
    kPlayback = 1,     // a record file is replayed; nothing is sent to the sensor
    kRecording = 2,    // live data, shown and written to the record file
};

}  // namespace kavrel

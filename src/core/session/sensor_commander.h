#pragma once
// Sends one command to the sensor. Only the command queue calls this, for
// the first transmission and for every retry.

#include "core/link/serial_link.h"
#include "core/session/command_parameters.h"
#include "core/session/operating_state.h"
#include "core/util/diagnostic_log.h"

namespace kavrel {

class SensorCommander {
public:
    SensorCommander(CommandParameters& params, const OperatingState& operatingState,
                    SerialLink& port, DiagnosticLog& log)
        : params_(params), operatingState_(operatingState), port_(port), log_(log) {}

    // 1 when the whole sentence went to the sensor port in one write; 0 when
    // the port is closed, a record file is being replayed, the id is not a
    // command, or the write fell short.
    int SendSensorCommand(int messageId);

private:
    CommandParameters& params_;
    const OperatingState& operatingState_;
    SerialLink& port_;
    DiagnosticLog& log_;
};

}  // namespace kavrel

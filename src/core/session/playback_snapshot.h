#pragma once
// What playback sets aside and puts back: replayed header replies, pings and
// position records overwrite the live sensor state, the command parameters,
// the nav state and the sensor-related display settings; all of it returns
// as it was when playback ends, and nothing replayed is ever saved.

#include "core/nav/nav_state.h"
#include "core/session/command_parameters.h"
#include "core/session/sensor_state.h"
#include "core/settings/settings.h"

namespace kavrel {

struct PlaybackSnapshot {
    bool valid = false;
    SensorState sensor;
    CommandParameters params;
    NavState nav;
    // "Sonar IO" display options (not the port) and all of "Sonar Configuration".
    SonarIoSettings sonarIo;
    SonarConfigurationSettings sonarConfiguration;

    void Take(const SensorState& s, const CommandParameters& p, const NavState& n,
              const Settings& settings) {
        sensor = s;
        params = p;
        nav = n;
        sonarIo = settings.sonarIo;
        sonarConfiguration = settings.sonarConfiguration;
        valid = true;
    }

    // Restores and invalidates; a second call changes nothing.
    void Restore(SensorState& s, CommandParameters& p, NavState& n, Settings& settings) {
        if (!valid) return;
        s = sensor;
        // The letters keep counting: the sensor must never see a repeat.
        const char letter = p.sequenceLetter;
        const int version = p.configVersion;
        p = params;
        p.sequenceLetter = letter;
        p.configVersion = version;
        n = nav;
        const SonarIoSettings ports = settings.sonarIo;
        settings.sonarIo = sonarIo;
        settings.sonarIo.enableSerialIo = ports.enableSerialIo;
        settings.sonarIo.portIndex = ports.portIndex;
        settings.sonarIo.portName = ports.portName;
        settings.sonarConfiguration = sonarConfiguration;
        valid = false;
    }
};

}  // namespace kavrel

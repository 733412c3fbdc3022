#include "ui/echogram/session_pane_model.h"

#include <QDateTime>
#include <QTimeZone>
#include <cstdlib>

#include "core/session/kavrel_session.h"

namespace kavrel {

EchogramPaneValues SessionPaneModel::PaneValues() const {
    // The session's accessors for settings are not const; the values are
    // only read here.
    auto& s = const_cast<KavrelSession&>(session_);
    const Settings& settings = s.settings();
    EchogramPaneValues v;
    v.curRange = s.sensor.range;
    v.curDepth = s.sensor.depth;
    v.sensorZoomStart = s.sensor.zoomOffset;
    v.sensorZoomSpan = s.sensor.zoomRange;
    v.shift = std::atoi(s.sensor.replyShift.c_str());
    v.sensorStateKnown = s.sensor.sensorState != kSensorUnknown;
    v.playback = s.operatingState == OperatingState::kPlayback;
    v.guiZoom = settings.sonarIo.enableGuiZoom;
    v.playbackZoomSwitch = s.flags.playbackZoomOn;
    v.zoomMode = s.params.zoomMode;
    v.markerZoomDepth = s.params.markerZoomDepth;
    v.depthRange = s.params.depthRange;
    // In playback the depths are in the units the recording's sensor used.
    v.feet = v.playback ? std::atoi(s.sensor.replyUnits.c_str()) == 1 : s.params.units == 1;
    // Until the sensor has reported its units, the setting is the best guess.
    v.sensorFeet = s.sensor.replyUnits.empty() ? s.params.units == 1
                                               : std::atoi(s.sensor.replyUnits.c_str()) == 1;
    v.bottomLock = settings.sonarIo.lockZoomToBottomTracker;
    v.unitsScalar = settings.sonarConfiguration.unitsScalar;
    v.wiggle = settings.configuration.displayMode == 1;
    if (v.playback) {
        // A replayed ping is as old as the position record before it.
        if (s.nav.hasNavTime) {
            const WallTime& t = s.nav.navTime;
            const QDateTime when(QDate(t.year, t.month, t.day),
                                 QTime(t.hour, t.minute, t.second, t.millisecond),
                                 QTimeZone::utc());
            v.pingTimeMs = when.isValid() ? when.toMSecsSinceEpoch() : 0;
        }
    } else {
        v.pingTimeMs = QDateTime::currentMSecsSinceEpoch();
    }
    v.hasPosition = s.nav.hasFix;
    v.latitude = s.nav.latitude;
    v.longitude = s.nav.longitude;
    return v;
}

}  // namespace kavrel

/*
 * Turns the program's arguments into an options record or an error text. ParseAppOptions walks the
 * arguments once: Qt's own options are let through, along with their value when they take one;
 * known flags fill the options; and bare arguments are taken as files. The walk stops at the first
 * option that fails. Afterwards the first file becomes the replay file unless --play named one,
 * and the mix of recording with replay and the replay speed are checked. AppUsage gives the help
 * text for the same options.
 */
#include "app/app_options.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace kavrel {
namespace {

// Accepts only text that from_chars reads to its very end as a number from 0 up to but not
// including 1e9. "2.5" gives 2.5; "2.5s" fails because the parse stops before the 's'; "-1", "inf"
// and "nan" fail the range test.
bool ParseSeconds(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc{} && r.ptr == end && out >= 0 && out < 1e9;
}

}  // namespace

std::string AppUsage() {
    return R"(Usage: kavrel [options] [FILE.znt]
The operator program of the Kavrel sub-bottom profiler.

  --simulate            start kavrel-sim and connect the sonar, GPS and event
                        ports to it for this run (saved settings unchanged)
  --settings FILE       use this settings file (INI) instead of the profile;
                        created with defaults when missing
  --sonar-port DEV      sonar serial device for this run (e.g. /dev/ttyUSB0)
  --nmea-port DEV       GPS (NMEA 0183) serial device for this run
  --event-port DEV      external event serial device for this run
  --headless            run without windows (logging computers, tests)
  --start-pinging       start pinging once the sonar port is open
  --duration S          stop pinging after S seconds and exit
  --record              record from the start, into "Data Logging Path"
  --record-dir DIR      record into DIR instead
  --play FILE           replay a record file
  --fast                replay at the fast pace
  --loop                restart the replay at the end of the file
  --speed S             replay at x1, x2, x4 or x10 of the record times,
                        or fastest, or steady (the default pace)
  --screenshot FILE     save a picture of the main window (with --quit-after)
  --quit-after S        quit after S seconds
  --event-mark          make the running Kavrel program place an event mark,
                        then exit (1 when no program is running)
  --upload-firmware FILE
                        upload an Intel HEX file into the sensor first: wait
                        for its boot loader (switch the sensor on or restart
                        it), upload, then go on; exits 1 when the upload fails
  --timeout S           with --upload-firmware: stop waiting for the boot
                        loader after S seconds (default: wait until it comes)
  -d, /d                write the diagnostic log
  -style S, -platform P, -reverse, ...
                        Qt's standard options, passed on to it
  --help                this text
  --version             the program's version
)";
}

namespace {

// Qt's own options, which the application object takes from the command
// line itself: accepted here and left for it. Those of the first list take
// a value (the next argument, or after "=").
bool IsQtOption(const std::string& a, bool& takesValue) {
    // These take a value either as the next argument ("-style fusion") or joined after "="
    // ("-style=fusion").
    static constexpr std::string_view kWithValue[] = {
        "-style",    "-stylesheet",      "-platform",    "-platformpluginpath", "-platformtheme",
        "-plugin",   "-qwindowgeometry", "-qwindowicon", "-qwindowtitle",       "-display",
        "-geometry", "-session",         "-title",       "-qmljsdebugger"};
    // These match only exactly and never take a value.
    static constexpr std::string_view kAlone[] = {"-reverse", "-nograb", "-dograb", "-sync",
                                                  "-widgetcount"};
    takesValue = false;
    for (std::string_view o : kAlone) {
        if (a == o) return true;
    }
    for (std::string_view o : kWithValue) {
        if (a == o) {
            takesValue = true;
            return true;
        }
        // The joined form matches by its prefix and the "=" and leaves takesValue false, so the
        // caller does not swallow the next argument as well.
        if (a.size() > o.size() && a.compare(0, o.size(), o) == 0 && a[o.size()] == '=') {
            return true;
        }
    }
    return false;
}

}  // namespace

ParsedOptions ParseAppOptions(const std::vector<std::string>& args) {
    ParsedOptions parsed;
    AppOptions& o = parsed.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read that argument as
        // an option. It fails, with an error naming the option, when there is no next argument or
        // the next argument is empty.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                parsed.error = a + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        // Reads the value, then checks it with ParseSeconds. A missing value and a bad number give
        // different error texts.
        auto seconds = [&](std::optional<double>& into) {
            std::string text;
            if (!value(text)) return false;
            double s = 0;
            if (!ParseSeconds(text, s)) {
                parsed.error = a + ": not a number of seconds: " + text;
                return false;
            }
            into = s;
            return true;
        };
        bool ok = true;
        bool qtValue = false;
        std::string qtIgnored;
        // A Qt option fails only when it takes a separate value and none follows. What it holds is
        // dropped, since the application object reads it itself.
        if (IsQtOption(a, qtValue)) ok = !qtValue || value(qtIgnored);
        else if (a == "-d" || a == "/d" || a == "--debug") o.debug = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--simulate") o.simulate = true;
        else if (a == "--settings") ok = value(o.settingsFile);
        else if (a == "--sonar-port") ok = value(o.sonarPort);
        else if (a == "--nmea-port") ok = value(o.nmeaPort);
        else if (a == "--event-port") ok = value(o.eventPort);
        else if (a == "--start-pinging") o.startPinging = true;
        else if (a == "--duration") ok = seconds(o.duration);
        else if (a == "--record") o.record = true;
        else if (a == "--record-dir") {
            // A recording folder implies recording, so "--record-dir D --play F" meets the
            // record-and-play refusal below.
            ok = value(o.recordDir);
            o.record = true;
        }
        else if (a == "--play") ok = value(o.playFile);
        else if (a == "--fast") o.fast = true;
        else if (a == "--loop") o.loop = true;
        else if (a == "--speed") ok = value(o.speed);
        else if (a == "--screenshot") ok = value(o.screenshot);
        else if (a == "--quit-after") ok = seconds(o.quitAfter);
        else if (a == "--sim-program") ok = value(o.simulatorPath);
        else if (a == "--event-mark") o.eventMark = true;
        else if (a == "--upload-firmware") ok = value(o.uploadFirmware);
        else if (a == "--timeout") ok = seconds(o.timeout);
        else if (!a.empty() && a[0] == '-') {
            // Any other argument starting with '-' is refused, a lone "-" included, so a file name
            // cannot begin with '-'.
            parsed.error = "unknown option " + a;
            ok = false;
        } else {
            o.files.push_back(a);
        }
        // Stops at the first failure; the options hold only what was read before it.
        if (!ok) return parsed;
    }
    // Only the first bare file is used as the replay file, and only when --play was not given; the
    // other files stay in the list.
    if (o.playFile.empty() && !o.files.empty()) o.playFile = o.files.front();
    // These last checks set the error without clearing the options. If both fail, the speed
    // message below replaces this one.
    if (o.record && !o.playFile.empty()) parsed.error = "--record and --play cannot be combined";
    // An empty speed means no --speed was given, and it passes unchecked.
    static constexpr std::string_view kSpeeds[] = {"steady", "x1", "x2", "x4", "x10", "fastest"};
    if (!o.speed.empty() &&
        std::find(std::begin(kSpeeds), std::end(kSpeeds), o.speed) == std::end(kSpeeds)) {
        parsed.error = "--speed must be steady, x1, x2, x4, x10 or fastest, not " + o.speed;
    }
    return parsed;
}

}  // namespace kavrel

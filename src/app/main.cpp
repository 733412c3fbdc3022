// kavrel: the operator program of the Kavrel sub-bottom profiler.

#include <QApplication>
#include <QCoreApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/app_options.h"
#include "app/firmware_start_up.h"
#include "app/headless_runner.h"
#include "app/kavrel_app.h"
#include "app/simulator_launcher.h"
#include "platform/event_mark_server.h"
#include "platform/termination_signals.h"
#include "ui/main_window/main_frame.h"

using namespace kavrel;

namespace {

// A client only: no settings, ports or windows of its own.
int RequestMark(int argc, char** argv) {
    // Only a core application is built here, with no settings, ports or windows; it exits 1 with
    // the reason on stderr when the request fails, 0 when it succeeds.
    QCoreApplication qapp(argc, argv);
    QString error;
    if (!RequestEventMark(error)) {
        std::fprintf(stderr, "kavrel: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

int RunHeadless(CKavrelApp& app) {
    HeadlessRunner runner(app);
    TerminationSignals termination;
    // A termination signal asks the runner to stop instead of quitting the event loop directly.
    QObject::connect(&termination, &TerminationSignals::Requested, &runner, &HeadlessRunner::Stop);
    int exitCode = 0;
    // The runner's code is kept apart from exec()'s return value because QCoreApplication::exit
    // passes it on, but a later exit call could replace it.
    QObject::connect(&runner, &HeadlessRunner::Finished, [&exitCode](int code) {
        exitCode = code;
        QCoreApplication::exit(code);
    });
    // The settings and ports are opened before the runner is queued, so the runner starts with
    // them already in place.
    app.Start();
    // Started from inside the event loop, so that finishing at once (a file
    // that cannot be replayed, say) still ends the loop.
    QTimer::singleShot(0, &runner, [&runner] { runner.Start(); });
    const int loop = QCoreApplication::exec();
    // A nonzero code from the runner wins over the loop's own result.
    return exitCode != 0 ? exitCode : loop;
}

int RunWindow(CKavrelApp& app, const AppOptions& options) {
    CMainFrame frame(app);
    // A shutdown or Ctrl+C closes the window as Exit does, without asking.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::Requested, &frame, [&frame] {
        frame.CloseWithoutAsking();
        QCoreApplication::exit(0);
    });
    // Connected before any start-up call below, so a SensorPortOpening emitted during start-up
    // reaches OfferFirmwareUpdate.
    QObject::connect(&app, &CKavrelApp::SensorPortOpening, &app,
                     [&app] { OfferFirmwareUpdate(app); });
    frame.Start();
    frame.show();
    // The replay pace and looping are set before a play file is opened below.
    app.ApplyReplayOptions();
    // A play file wins over --record: the two never start together.
    if (!options.playFile.empty()) {
        frame.OpenDocumentFile(QString::fromStdString(options.playFile));
    } else if (options.record) {
        app.StartRecording();
    }
    // Pinging can be asked for with either playback or recording.
    if (options.startPinging) app.StartPinging();
    frame.UpdateCommandStates();

    int exitCode = 0;
    if (options.quitAfter) {
        // Seconds become milliseconds, truncated: 2.5 gives 2500.
        const int ms = static_cast<int>(*options.quitAfter * 1000.0);
        QTimer::singleShot(ms, &frame, [&frame, &options, &exitCode] {
            if (!options.screenshot.empty()) {
                const QString file = QString::fromStdString(options.screenshot);
                // The screenshot is taken just before the window closes; a failed write makes the
                // exit code 1.
                if (!frame.grab().save(file, "PNG")) {
                    std::fprintf(stderr, "kavrel: cannot write %s\n", options.screenshot.c_str());
                    exitCode = 1;
                }
            }
            frame.CloseWithoutAsking();
            QCoreApplication::exit(exitCode);
        });
    }
    const int loop = QCoreApplication::exec();
    return exitCode != 0 ? exitCode : loop;
}

}  // namespace

int main(int argc, char** argv) {
    // The program name is left out.
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = ParseAppOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "kavrel: %s (see kavrel --help)\n", parsed.error.c_str());
        // Exit code 2 marks a command-line error; help and version print and exit 0.
        return 2;
    }
    AppOptions& options = parsed.options;
    if (options.help) {
        std::fputs(AppUsage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", kVersionText);
        return 0;
    }
    // A mark request is handled before any application object exists, since RequestMark builds its
    // own.
    if (options.eventMark) return RequestMark(argc, argv);

    std::unique_ptr<QCoreApplication> qapp;
    // Headless runs get a core application with no GUI.
    if (options.headless) {
        qapp = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        qapp = std::make_unique<QApplication>(argc, argv);
    }
    // Set before the application object is built, so anything later that reads the organisation
    // and application names sees these.
    QCoreApplication::setOrganizationName(QStringLiteral("ZANT"));
    QCoreApplication::setApplicationName(QStringLiteral("Kavrel"));

    // Declared before the application object, so it is destroyed after it and the simulator is
    // stopped only once the app's ports are gone.
    SimulatorLauncher simulator;
    if (options.simulate) {
        QString error;
        if (!simulator.Start(QString::fromStdString(options.simulatorPath), error)) {
            std::fprintf(stderr, "kavrel: %s\n", error.toUtf8().constData());
            return 2;
        }
        // Ports given on the command line win; the simulator fills only those left empty.
        if (options.sonarPort.empty()) options.sonarPort = simulator.SonarPort().toStdString();
        if (options.nmeaPort.empty()) options.nmeaPort = simulator.GpsPort().toStdString();
        if (options.eventPort.empty()) options.eventPort = simulator.EventPort().toStdString();
    }

    // In a window the screenshot is written only from the quit-after timer, so without
    // --quit-after it would never be taken.
    if (!options.headless && !options.screenshot.empty() && !options.quitAfter) {
        std::fprintf(stderr, "kavrel: --screenshot needs --quit-after\n");
        return 2;
    }

    CKavrelApp app(options);
    if (options.headless) return RunHeadless(app);
    return RunWindow(app, options);
}

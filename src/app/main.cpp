// kavrel: the operator program of the Kavrel sub-bottom profiler.

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>
#include <memory>

#include "app/app_options.h"
#include "app/headless_runner.h"
#include "app/kavrel_app.h"
#include "app/simulator_launcher.h"

using namespace kavrel;

namespace {

int RunHeadless(CKavrelApp& app) {
    HeadlessRunner runner(app);
    int exitCode = 0;
    QObject::connect(&runner, &HeadlessRunner::Finished, [&exitCode](int code) {
        exitCode = code;
        QCoreApplication::exit(code);
    });
    app.Start();
    runner.Start();
    const int loop = QCoreApplication::exec();
    return exitCode != 0 ? exitCode : loop;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ParsedOptions parsed = ParseAppOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "kavrel: %s (see kavrel --help)\n", parsed.error.c_str());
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

    std::unique_ptr<QCoreApplication> qapp;
    if (options.headless) {
        qapp = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        qapp = std::make_unique<QApplication>(argc, argv);
    }
    QCoreApplication::setOrganizationName(QStringLiteral("ZANT"));
    QCoreApplication::setApplicationName(QStringLiteral("Kavrel"));

    SimulatorLauncher simulator;
    if (options.simulate) {
        QString error;
        if (!simulator.Start(QString::fromStdString(options.simulatorPath), error)) {
            std::fprintf(stderr, "kavrel: %s\n", error.toUtf8().constData());
            return 2;
        }
        if (options.sonarPort.empty()) options.sonarPort = simulator.SonarPort().toStdString();
        if (options.nmeaPort.empty()) options.nmeaPort = simulator.GpsPort().toStdString();
        if (options.eventPort.empty()) options.eventPort = simulator.EventPort().toStdString();
    }

    CKavrelApp app(options);
    if (!options.headless) {
        std::fprintf(stderr, "kavrel: the main window is not built yet; use --headless\n");
        return 2;
    }
    return RunHeadless(app);
}

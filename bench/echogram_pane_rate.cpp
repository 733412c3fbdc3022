// How the echogram pane keeps up with a flood of pings: 20,000 pings, one
// per pass of the event loop (as serial input or a fast playback delivers
// them), into a shown pane. Prints pings per second and paints per second;
// paints must stay near the frame rate however fast the pings come.
//
// usage: echogram_pane_rate [PINGS [PICTURE.png]]   (QT_QPA_PLATFORM=offscreen by default)
//   PICTURE.png: a screenshot of the pane afterwards, to look at by eye.

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ui/echogram/echogram_wnd.h"
#include "ui/echogram/hf_view.h"

namespace {

struct Model : kavrel::EchogramPaneModel {
    kavrel::EchogramPaneValues values;
    kavrel::EchogramPaneValues PaneValues() const override { return values; }
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const long pings = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 20000;
    Model model;
    model.values.zoomMode = 2;
    model.values.curRange = 50;
    model.values.sensorZoomStart = 20;
    model.values.sensorZoomSpan = 10;
    kavrel::CHFView pane(model);
    pane.resize(1240, 800);
    pane.show();
    pane.ApplyZoomMode();
    pane.ApplyPalette({kavrel::kPaletteOcean, false});
    std::array<std::uint8_t, 800> ping{};
    long sent = 0;
    QElapsedTimer clock;
    QTimer feeder;
    feeder.setInterval(0);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        for (std::size_t i = 0; i < ping.size(); ++i) {
            // A bottom that wanders slowly, weak echoes above, strong below.
            const std::size_t bottom = 300 + static_cast<std::size_t>(sent % 200);
            const int a = i < bottom
                              ? static_cast<int>((i * 7 + static_cast<std::size_t>(sent)) % 5)
                              : 15 - static_cast<int>((i - bottom) / 40 % 10);
            ping[i] = static_cast<std::uint8_t>(a << 4 | a);
        }
        pane.AddMainPing(std::span<const std::uint8_t>(ping));
        pane.AddZoomPing(std::span<const std::uint8_t>(ping));
        if (sent % 400 == 200) pane.Annotate("Event " + std::to_string(sent));
        if (++sent == pings) {
            feeder.stop();
            // Let the last frame paint before the count is read.
            QTimer::singleShot(50, &app, &QApplication::quit);
        }
    });
    const std::uint64_t paintsBefore = pane.MainEchogram()->PaintCount();
    clock.start();
    feeder.start();
    app.exec();
    const double seconds = clock.nsecsElapsed() / 1e9;
    const auto paints = pane.MainEchogram()->PaintCount() - paintsBefore;
    std::printf("%ld pings in %.3f s: %.0f pings/s, %llu paints (%.1f paints/s)\n", pings, seconds,
                pings / seconds, static_cast<unsigned long long>(paints), paints / seconds);
    if (argc > 2) pane.grab().save(QString::fromLocal8Bit(argv[2]));
    return 0;
}

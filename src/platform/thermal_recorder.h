#pragma once
// The thermal recorder as the application owns it: the print engine, its
// channel worker with the back end named by "Thermal Printer Device", the Qt
// text strips, and the hand-off from the dispatcher. One object, wired to the
// session once; the window calls Start at creation, Stop at destruction,
// SetPrintingEnabled for Toggle Printing, ApplySettings after the setup
// dialog, Annotate when it draws an annotation, and shows StatusLine.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/printer/print_engine.h"
#include "core/printer/print_engine_sink.h"
#include "core/session/kavrel_session.h"
#include "platform/printer_channel_worker.h"

namespace kavrel {

class ThermalRecorder {
public:
    // Hands the session's dispatcher this recorder's printer sink and hooks
    // the playback start (the line count restarts there).
    ThermalRecorder(KavrelSession& session, Settings& settings, const Clock& clock);
    ~ThermalRecorder();
    ThermalRecorder(const ThermalRecorder&) = delete;
    ThermalRecorder& operator=(const ThermalRecorder&) = delete;

    // StartPrinting with the current settings; the result of the first start
    // at window creation decides whether Toggle Printing is ever enabled.
    bool Start();
    void Stop();
    // After OK in the setup dialog: a changed device gets its back end, then
    // printing restarts. Returns StartPrinting's result.
    bool ApplySettings();
    // Toggle Printing: "Thermal Printer Enabled" and the dispatcher's flag.
    // Switched off, the paper roll finishes its file so it can be read.
    void SetPrintingEnabled(bool enabled);
    bool PrintingEnabled() const { return settings_.trc.thermalPrinterEnabled; }
    // The echogram draws an annotation: printed as a strip while printing.
    void Annotate(std::string_view text);

    // "Printer: <status text>, N lines dropped".
    std::string StatusLine() const { return worker_->StatusLine(); }
    PrintEngine& Engine() { return *engine_; }
    PrinterChannelWorker& Worker() { return *worker_; }

private:
    std::unique_ptr<ThermalPrinter> MakeBackEnd();
    // Notes where the next roll goes: the data logging folder and the record
    // name, or the time printing starts. Read by the worker thread.
    void NoteRollName();

    struct RollName {
        std::mutex mutex;
        std::string folder;
        std::string base;
    };

    KavrelSession& session_;
    Settings& settings_;
    const Clock& clock_;
    std::string device_;  // the device the back end was made for
    bool relax_ = false;  // and its "Relax Busy Line Monitor"
    std::shared_ptr<RollName> rollName_ = std::make_shared<RollName>();
    // Qt draws the strips with a real font; a headless run (no
    // QGuiApplication, no fonts) falls back to the built-in bitmap font.
    std::unique_ptr<TextStripRenderer> renderer_;
    std::unique_ptr<PrinterChannelWorker> worker_;
    std::unique_ptr<PrintEngine> engine_;
    std::unique_ptr<PrintEngineSink> sink_;
};

}  // namespace kavrel

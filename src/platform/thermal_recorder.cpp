/*
 * Assembles the recorder's chain: a text strip renderer and a PrintEngine that writes to a
 * PrinterChannelWorker, which wraps the back end from MakePrinterBackEnd, with a sink handed to
 * the dispatcher. The roll's folder and base name live in a shared RollName. NoteRollName writes
 * it on this thread, and the back end's lambdas read it on the worker thread. A change of device
 * or busy-line setting swaps the back end inside the same worker instead of building a new one.
 */
#include "platform/thermal_recorder.h"

#include <QGuiApplication>
#include <filesystem>

#include "core/printer/bitmap_text_strip_renderer.h"
#include "core/record/record_file_name.h"
#include "platform/printer_back_end.h"
#include "platform/qt_text_strip_renderer.h"

namespace kavrel {

ThermalRecorder::ThermalRecorder(KavrelSession& session, Settings& settings, const Clock& clock)
    : session_(session), settings_(settings), clock_(clock) {
    // Remembered, so ApplySettings can tell whether the back end must be rebuilt.
    device_ = settings_.trc.thermalPrinterDevice;
    relax_ = settings_.trc.relaxBusyLineMonitor;
    // Called before MakeBackEnd, so a roll started at once already has a folder and a name.
    NoteRollName();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        renderer_ = std::make_unique<QtTextStripRenderer>();
    } else {
        renderer_ = std::make_unique<BitmapTextStripRenderer>();
    }
    // The engine holds the worker and the renderer, so both are built first; destruction runs the
    // other way and joins the worker thread after the engine is gone.
    worker_ = std::make_unique<PrinterChannelWorker>(MakeBackEnd());
    engine_ = std::make_unique<PrintEngine>(*worker_, *renderer_, settings_);
    // Read afresh from the session's sensor each time the engine asks.
    engine_->scaleSource = [this] {
        const SensorState& s = session_.sensor;
        return PrintScale{s.range, s.zoomOffset, s.zoomRange};
    };
    sink_ = std::make_unique<PrintEngineSink>(*engine_);
    session_.dispatcher().SetPrinterSink(*sink_);
    session_.onPlaybackStarted = [this] { engine_->ResetLineCount(); };
}

ThermalRecorder::~ThermalRecorder() {
    // The dispatcher is pointed at a static do-nothing sink before sink_ and the engine are
    // destroyed.
    static PrinterSink noPrinter;
    session_.dispatcher().SetPrinterSink(noPrinter);
    session_.onPlaybackStarted = nullptr;
    engine_->StopPrinting();
}

std::unique_ptr<ThermalPrinter> ThermalRecorder::MakeBackEnd() {
    RollNaming naming;
    // Each lambda holds its own shared_ptr, so the RollName lives as long as the back end keeps
    // the lambdas; the mutex guards it across threads.
    naming.folder = [name = rollName_] {
        std::lock_guard lock(name->mutex);
        return name->folder;
    };
    naming.baseName = [name = rollName_] {
        std::lock_guard lock(name->mutex);
        return name->base;
    };
    return MakePrinterBackEnd(device_, relax_, std::move(naming));
}

void ThermalRecorder::NoteRollName() {
    std::string base;
    if (session_.IsRecording() && !session_.RecordFiles().empty()) {
        // Only the stem is kept, without folder or extension, so the back end can add
        // "-roll-N.png".
        base = std::filesystem::path(session_.RecordFiles().back()).stem().string();
    } else {
        // With no record open, the name comes from the same file-name scheme applied to the local
        // time now.
        base = std::filesystem::path(RecordFileName("", clock_.LocalNow())).stem().string();
    }
    std::lock_guard lock(rollName_->mutex);
    rollName_->folder = settings_.configuration.dataLoggingPath;
    rollName_->base = std::move(base);
}

bool ThermalRecorder::Start() {
    NoteRollName();
    return engine_->StartPrinting();
}

void ThermalRecorder::Stop() {
    engine_->StopPrinting();
}

bool ThermalRecorder::ApplySettings() {
    session_.flags.thermalPrintingEnabled = settings_.trc.thermalPrinterEnabled;
    session_.flags.printerPrintsZoom = settings_.trc.printZoomData;
    if (settings_.trc.thermalPrinterDevice != device_ ||
        settings_.trc.relaxBusyLineMonitor != relax_) {
        // Printing stops before the swap; ReplaceBackEnd returns only after the worker has closed
        // the old back end.
        engine_->StopPrinting();
        device_ = settings_.trc.thermalPrinterDevice;
        relax_ = settings_.trc.relaxBusyLineMonitor;
        worker_->ReplaceBackEnd(MakeBackEnd());
    }
    // Printing restarts even when no device setting changed, so the new flags and roll name take
    // effect.
    return Start();
}

void ThermalRecorder::SetPrintingEnabled(bool enabled) {
    settings_.trc.thermalPrinterEnabled = enabled;
    session_.flags.thermalPrintingEnabled = enabled;
    if (enabled) {
        NoteRollName();
    } else {
        // Queued without waiting, so switching printing off never blocks on the recorder.
        worker_->FinishOutput();
    }
}

void ThermalRecorder::Annotate(std::string_view text) {
    if (settings_.trc.thermalPrinterEnabled) engine_->RenderAnnotationText(text, -1);
}

}  // namespace kavrel

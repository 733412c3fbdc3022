// The thermal recorder's Qt side: the setup dialog, the ppdev port against a
// fake register file, the channel worker that keeps a stalled recorder away
// from the window, the text strips, and printing a replay onto the roll.

#include <gtest/gtest.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "core/printer/trc_thermal_printer.h"
#include "core/session/kavrel_session.h"
#include "gui/wait_for.h"
#include "platform/ppdev_parallel_port.h"
#include "platform/printer_channel_worker.h"
#include "platform/qt_text_strip_renderer.h"
#include "platform/thermal_recorder.h"
#include "support/temp_dir.h"
#include "ui/dialogs/printer_setup_dialog.h"
#include "ui/dialogs/sensor_status_dialog.h"
#include "ui/dialogs/whole_number_field.h"

namespace kavrel {
namespace {

// --- the setup dialog ------------------------------------------------------

TEST(PrinterSetupDialog, OptionsFollowTheEnableBoxAndOkHandsBackTheEdits) {
    // The printer starts disabled from the defaults; only the device is changed, so every other
    // field must come back as it went in, which the last check tests with scaleLineInterval.
    TrcSettings trc = Settings().trc;
    trc.thermalPrinterDevice = "/dev/parport3";  // not there now: still offered
    PrinterSetupDialog dialog(trc, {QStringLiteral("/dev/parport0")});
    EXPECT_FALSE(dialog.EnableBox()->isChecked());
    EXPECT_FALSE(dialog.TypeList()->isEnabled());
    // While the enable box is clear the type list and every option box are greyed out, but the
    // repeat field stays editable.
    for (QCheckBox* box : dialog.OptionBoxes()) EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(dialog.RepeatField()->isEnabled());
    EXPECT_TRUE(dialog.OptionBoxes()[2]->isChecked());  // grid lines, on by default
    EXPECT_TRUE(dialog.OptionBoxes()[5]->isHidden());   // synchronisation stays hidden
    // The stored device is offered though the scan did not list it, giving three entries: the roll
    // first, then the listed port, then the stored one, which opens selected.
    EXPECT_EQ(dialog.DeviceList()->count(), 3);         // roll, parport0, parport3
    EXPECT_EQ(dialog.DeviceList()->currentData().toString(), QStringLiteral("/dev/parport3"));
    ASSERT_EQ(dialog.TypeList()->count(), 3);
    EXPECT_EQ(dialog.TypeList()->itemText(1), QStringLiteral("TRC-B"));

    // Ticking the enable box frees the type list and all the option boxes.
    dialog.EnableBox()->click();
    EXPECT_TRUE(dialog.TypeList()->isEnabled());
    for (QCheckBox* box : dialog.OptionBoxes()) EXPECT_TRUE(box->isEnabled());

    dialog.TypeList()->setCurrentIndex(1);
    dialog.OptionBoxes()[0]->click();  // negative image
    // Entry 0 is the roll, which Result hands back as the device "roll".
    dialog.DeviceList()->setCurrentIndex(0);
    // The texts are tried in turn on the same dialog: zero, eleven and a non-number are refused
    // and 4 is accepted, so the last pass leaves 4 in the field for Result.
    for (const auto& [text, accepted] :
         {std::pair{"0", false}, {"11", false}, {"x", false}, {"4", true}}) {
        // The result is reset before each accept, otherwise an earlier acceptance would still read
        // as Accepted after a refused OK.
        dialog.setResult(QDialog::Rejected);
        dialog.RepeatField()->setText(QString::fromLatin1(text));
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, accepted) << text;
    }
    // Result gathers the edits: the enable box, type index 1, option box 0 as invertRaster, the
    // repeat count and the roll device.
    const TrcSettings out = dialog.Result();
    EXPECT_TRUE(out.thermalPrinterEnabled);
    EXPECT_EQ(out.thermalPrinterType, 1);
    EXPECT_TRUE(out.invertRaster);
    EXPECT_EQ(out.rasterRepeat, 4);
    EXPECT_EQ(out.thermalPrinterDevice, "roll");
    EXPECT_EQ(out.scaleLineInterval, trc.scaleLineInterval);  // not this dialog's
}

// --- ppdev against a fake register file ----------------------------------

struct RegisterFile {
    // Every ioctl in call order, status reads included, so the test can filter them out
    // afterwards.
    std::vector<std::pair<unsigned long, int>> calls;  // request, value (-1 none)
    // Handed back to the caller on each PPRSTATUS read.
    std::uint8_t status = 0xFF;
    // Makes PPCLAIM return -1.
    bool claimFails = false;
    // Counts FakeClose calls, to check the descriptor is given back.
    int closes = 0;
};
// The fakes are plain functions held in PpdevCalls and cannot capture, so they reach the test's
// register file through this pointer; it must be set before the port is used.
RegisterFile* registers = nullptr;

int FakeOpen(const char*, int) {
    // The fakes never look at the descriptor, so any non-negative value serves.
    return 7;
}
int FakeIoctl(int, unsigned long request, unsigned char* value) {
    // A status read fills the caller's byte before logging, and logs -1 because that byte is an
    // output, not a value written.
    if (request == PPRSTATUS) *value = registers->status;
    registers->calls.emplace_back(request, value != nullptr && request != PPRSTATUS ? *value : -1);
    // Only PPCLAIM can fail; every other request succeeds.
    return request == PPCLAIM && registers->claimFails ? -1 : 0;
}
int FakeClose(int) {
    ++registers->closes;
    return 0;
}
const PpdevCalls kFakeCalls{FakeOpen, FakeIoctl, FakeClose};

TEST(PpdevParallelPort, LineProtocolReachesTheRegistersThroughPpdev) {
    RegisterFile file;
    registers = &file;
    PpdevParallelPort port("/dev/parport0", kFakeCalls);
    const bool relax = false;
    TrcThermalPrinter printer(port, relax);
    ASSERT_EQ(printer.Open(0), kPrinterOk);
    // The expected trace shows each dot byte sent as its bitwise complement: 0x00 goes out as 0xFF
    // and 0x81 as 0x7E.
    const std::uint8_t dots[] = {0x00, 0x81};
    const PrintLine line{2, 1, dots};
    ASSERT_EQ(printer.WriteLine(&line), kPrinterOk);
    printer.Close();

    std::vector<std::pair<unsigned long, int>> writes;
    // Status reads are dropped from the comparison so it fixes only the claim, the control and
    // data writes and the release, not how often the status was read.
    for (const auto& c : file.calls) {
        if (c.first != PPRSTATUS) writes.push_back(c);
    }
    // The claim comes before the first write and the release last, on Close; each data write sits
    // inside its own pair of control writes.
    const std::vector<std::pair<unsigned long, int>> expected = {
        {PPCLAIM, -1},      {PPWCONTROL, 0x08}, {PPWCONTROL, 0x00}, {PPWDATA, 0xFF},
        {PPWCONTROL, 0x02}, {PPWCONTROL, 0x00}, {PPWDATA, 0x7E},    {PPWCONTROL, 0x02},
        {PPWCONTROL, 0x00}, {PPWCONTROL, 0x04}, {PPWCONTROL, 0x00}, {PPRELEASE, -1},
    };
    EXPECT_EQ(writes, expected);
    // Close also gave the descriptor back exactly once.
    EXPECT_EQ(file.closes, 1);

    // A port another program holds is no port: closed again at once.
    file = RegisterFile{};
    file.claimFails = true;
    // The failed claim makes Open report kPrinterCannotOpen, and the descriptor it had opened is
    // closed again.
    EXPECT_EQ(printer.Open(0), kPrinterCannotOpen);
    EXPECT_EQ(file.closes, 1);

    // A device setting that names no device node is never opened.
    for (const char* device : {"/home/op/notes.txt", "/dev/../etc/passwd", "parport0"}) {
        file = RegisterFile{};
        PpdevParallelPort stray(device, kFakeCalls);
        EXPECT_FALSE(stray.Open()) << device;
        EXPECT_TRUE(file.calls.empty()) << device;
    }
    // Cleared so nothing after this test reaches the finished stack object through the fakes.
    registers = nullptr;
}

// --- the channel worker -----------------------------------------------------

// A recorder whose every line hangs until released, as one that is off
// would for the whole poll budget, then answers with `result`.
class StalledRecorder final : public ThermalPrinter {
public:
    // Guards released, result and lines between the worker thread and the test thread.
    std::mutex mutex;
    std::condition_variable cv;
    // Set once by Release; from then on every WriteLine passes the wait at once.
    bool released = false;
    // The answer every line gives once released.
    int result = kPrinterOk;
    // Lines that got past the wait, raised under the mutex.
    int lines = 0;
    // Atomic because the test polls it while the worker thread raises it; it counts lines begun,
    // before the wait.
    std::atomic<int> entered{0};

    int Open(int) override {
        // The width set here becomes the worker's LineWidth after Open and the limit it checks
        // lines against.
        lineWidth_ = kNarrowLineWidth;
        return kPrinterOk;
    }
    int WriteLine(const PrintLine*) override {
        // Raised before taking the lock, so the test can see the line has reached the recorder
        // while it is still blocked.
        ++entered;
        std::unique_lock lock(mutex);
        // The predicate covers spurious wake-ups and lets a Release made before the call pass
        // straight through.
        cv.wait(lock, [this] { return released; });
        ++lines;
        return result;
    }
    void Release(int answer) {
        {
            // The flag and answer change under the lock; waiters are woken after it is let go.
            std::lock_guard lock(mutex);
            released = true;
            result = answer;
        }
        cv.notify_all();
    }
    int WriteByte(std::uint8_t) override { return kPrinterOk; }
    bool IsReady() override { return true; }
    std::string GetStatusText() override { return kStatusOffLine; }
    int WriteControl(std::uint8_t) override { return kPrinterOk; }
    int ReadStatus(std::uint8_t* s) override {
        *s = 0x7F;
        return kPrinterOk;
    }
};

TEST(PrinterChannelWorker, StalledRecorderNeverHoldsUpTheCallerAndDropsAreCounted) {
    auto owned = std::make_unique<StalledRecorder>();
    StalledRecorder& recorder = *owned;
    // The worker owns the recorder and gets a queue of 4; the test keeps a reference to release it
    // and read its counters.
    PrinterChannelWorker worker(std::move(owned), 4);
    ASSERT_EQ(worker.Open(0), kPrinterOk);
    const std::vector<std::uint8_t> dots(kNarrowLineWidth, 0);
    const PrintLine line{kNarrowLineWidth, 1, dots.data()};
    // The first line stalls the worker; four wait in the queue; the rest find
    // it full and return at once.
    int queued = 0;
    for (int i = 0; i < 20; ++i) {
        if (worker.WriteLine(&line) == kPrinterOk) ++queued;
        // After the first line the test waits until the worker thread holds it and is blocked, so
        // the next four fill the queue instead of one being taken off it.
        if (i == 0) {
            ASSERT_TRUE(WaitFor([&] { return recorder.entered == 1; }));
        }
    }
    // One line in the recorder plus four queued makes 5 accepted; the other 15 of the 20 are
    // refused at once and counted as drops.
    EXPECT_EQ(queued, 5);
    EXPECT_EQ(worker.LinesDropped(), 15u);
    // The recorder times out: the lines behind that one go with it.
    recorder.Release(kPrinterTimeOut);
    // Drain waits until the worker has dealt with everything queued.
    worker.Drain();
    // Only the stalled line reached the recorder; after its time-out the four queued lines were
    // discarded, not written.
    EXPECT_EQ(recorder.lines, 1);
    // 15 refused, plus the timed-out line, plus 4 discarded, gives 20.
    EXPECT_EQ(worker.LinesDropped(), 20u);
    // The text before the count is the back end's own GetStatusText.
    EXPECT_EQ(worker.StatusLine(), "Printer: Off Line, 20 lines dropped");
    // One dot wider than the width the back end set in Open.
    const PrintLine tooLong{kNarrowLineWidth + 1, 1, dots.data()};
    EXPECT_EQ(worker.WriteLine(&tooLong), kPrinterLineTooLong);
}

TEST(PrinterChannelWorker, LinesReachTheBackEndInOrder) {
    auto owned = std::make_unique<StalledRecorder>();
    StalledRecorder& recorder = *owned;
    // Released before use, so no line ever blocks.
    recorder.Release(kPrinterOk);
    // No queue size given, so the worker's default applies.
    PrinterChannelWorker worker(std::move(owned));
    ASSERT_EQ(worker.Open(1), kPrinterOk);
    EXPECT_EQ(worker.LineWidth(), kNarrowLineWidth);  // the back end's, after Open
    const std::uint8_t dot = 0;
    const PrintLine line{1, 1, &dot};
    for (int i = 0; i < 10; ++i) ASSERT_EQ(worker.WriteLine(&line), kPrinterOk);
    worker.Drain();
    EXPECT_EQ(recorder.lines, 10);
    EXPECT_EQ(worker.LinesWritten(), 10u);
    // All ten written and none dropped; the status text still comes from the back end.
    EXPECT_EQ(worker.StatusLine(), "Printer: Off Line, 0 lines dropped");
}

// --- text strips --------------------------------------------------------------

TEST(QtTextStripRenderer, BoxTextAndFrameFollowTheStyle) {
    QtTextStripRenderer renderer;
    const int width = 400;
    const std::vector<TextStripItem> items{{100, "12.5 m"}};
    // The item's text starts at x = 100; the first style flag is false here and true in the
    // transparent case below.
    const auto opaque = renderer.RenderStrip(width, kStripRows, items, {false, true});
    ASSERT_EQ(opaque.size(), static_cast<std::size_t>(width * kStripRows));
    // One byte per pixel, row after row, width bytes to a row.
    auto at = [&](const std::vector<std::uint8_t>& p, int x, int y) { return p[y * width + x]; };
    int ink = 0;
    int box = 0;
    // The top and bottom frame rows are left out so only text and box are counted, over the 100
    // columns from the item's x.
    for (int y = 1; y < kStripRows - 1; ++y) {
        for (int x = 100; x < 200; ++x) {
            ink += at(opaque, x, y) == kStripInk;
            box += at(opaque, x, y) == kStripTextBox;
        }
    }
    // Only lower bounds, so a change of font keeps the test passing.
    EXPECT_GT(ink, 50);
    EXPECT_GT(box, 200);
    // Left of the item and inside the frame, so plain paper.
    EXPECT_EQ(at(opaque, 50, 10), kStripPaper);  // away from the text
    // The top edge left of the item and the whole left column are ink.
    for (int x = 0; x < 100; ++x) EXPECT_EQ(at(opaque, x, 0), kStripInk) << x;  // frame
    for (int y = 0; y < kStripRows; ++y) EXPECT_EQ(at(opaque, 0, y), kStripInk) << y;

    // Transparent: white text on paper, only the frame prints.
    const auto clear = renderer.RenderStrip(width, kStripRows, items, {true, false});
    // Every pixel inside the border is paper, where the text and its box stood too.
    for (int y = 1; y < kStripRows - 1; ++y) {
        for (int x = 1; x < width - 1; ++x)
            ASSERT_EQ(at(clear, x, y), kStripPaper) << x << "," << y;
    }
    // The bottom edge still prints under the text.
    EXPECT_EQ(at(clear, 150, kStripRows - 1), kStripInk);
}

// --- printing a replay onto the roll --------------------------------------------

struct ClosedPort final : SerialLink {
    // Reports closed and refuses every write, so the session gets its data only from the replay.
    bool IsOpen() const override { return false; }
    int Write(std::string_view) override { return -1; }
};

// Appends a checksum: the XOR of every byte after the leading '$', as two upper-case hex digits
// after '*', then CR LF.
std::string Sentence(const std::string& body) {
    unsigned value = 0;
    for (std::size_t i = 1; i < body.size(); ++i) value ^= static_cast<unsigned char>(body[i]);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", value);
    return body + tail;
}

TEST(ThermalRecorder, TogglingPrintingOnWritesARollOfTheReplay) {
    TempDir dir;
    const std::string folder = dir.path().string() + "/";
    ManualClock clock;
    // The roll's file name is built from this local time.
    clock.local = {2024, 6, 12, 10, 30, 0, 0};
    DiagnosticLog log{clock};
    ClosedPort port;
    Settings settings;
    settings.configuration.dataLoggingPath = folder;
    settings.trc.scaleLines = false;
    KavrelSession session{clock, log, port, settings};
    ThermalRecorder recorder(session, settings, clock);
    ASSERT_TRUE(recorder.Start());

    std::string bytes;
    for (int i = 0; i < 30; ++i) {
        // Thirty identical sentences whose last field is 200 bytes of 0x33; each one becomes one
        // line of the roll.
        bytes += Sentence("$PTLX,111,A,7,123,M,50,35,0," + std::string(200, '\x33'));
    }
    const std::string recording = (dir.path() / "survey.znt").string();
    std::ofstream(recording, std::ios::binary) << bytes;
    // Opens the recording afresh on each call and ticks until PlaybackTick returns a negative
    // value, so the whole file passes through the session.
    auto play = [&] {
        std::string error;
        ASSERT_TRUE(session.OpenPlayback(recording, error)) << error;
        while (session.PlaybackTick() >= 0) {
        }
    };

    // With printing off the replay sends nothing to the worker.
    play();  // printing off: nothing printed
    recorder.Worker().Drain();
    EXPECT_EQ(recorder.Worker().LinesWritten(), 0u);

    recorder.SetPrintingEnabled(true);
    play();
    // Turning printing off finishes the roll file, which has to happen before it is read.
    recorder.SetPrintingEnabled(false);  // the roll is finished and readable
    recorder.Worker().Drain();
    // One line per sentence played while printing was on.
    EXPECT_EQ(recorder.Worker().LinesWritten(), 30u);
    // The name is the clock's local time, then "-roll-1".
    const std::filesystem::path roll = dir.path() / "20240612103000-roll-1.png";
    ASSERT_TRUE(std::filesystem::exists(roll));
    QImage image(QString::fromStdString(roll.string()));
    ASSERT_EQ(image.width(), 1728);
    // 30 rows, one for each line written.
    ASSERT_EQ(image.height(), 30);
    // The grey level is 255 minus the sample byte: 0x33 (51) prints as 204.
    EXPECT_EQ(qGray(image.pixel(10, 0)), 255 - 0x33);
    EXPECT_EQ(recorder.StatusLine(), "Printer: Ready, 0 lines dropped");

    // The status window shows the same line.
    SensorStatusDialog status(session);
    // The dialog fetches the printer line through this hook.
    status.printerStatus = [&] { return recorder.StatusLine(); };
    // The field is polled with WaitFor rather than read once.
    EXPECT_TRUE(WaitFor([&] {
        return status.FieldText(QStringLiteral("Printer")) ==
               QStringLiteral("Printer: Ready, 0 lines dropped");
    }));
}

}  // namespace
}  // namespace kavrel

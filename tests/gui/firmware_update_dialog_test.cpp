// The Firmware Update dialog against the simulator's boot loader, run
// in-process on a pseudo-terminal: the dialog keeps painting while it
// uploads, shows a checksum error in place, and can give up waiting for a
// sensor that never announces itself.

#include "ui/dialogs/firmware_update_dialog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "app/firmware_start_up.h"
#include "app/kavrel_app.h"
#include "gui/wait_for.h"
#include "sim/boot_loader.h"
#include "support/temp_dir.h"

namespace kavrel {
namespace {

// The sensor's boot loader on the far side of a pseudo-terminal, on a thread
// of its own, answering each line after `verdictDelayMs` as a real one takes
// time to program its flash.
class BootLoaderOnPty {
public:
    // Each reply the boot loader produces is held back by this many milliseconds before it is
    // written to the pseudo-terminal.
    explicit BootLoaderOnPty(int verdictDelayMs) : delayMs_(verdictDelayMs) {}
    // The stop flag is set first so the loop leaves within one poll timeout; the thread is joined
    // before the master is closed, so it never reads or writes a closed descriptor.
    ~BootLoaderOnPty() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (master_ >= 0) ::close(master_);
    }

    // Returns false on any failed step. The slave is opened only long enough to put it in raw
    // mode, so no echo or line editing changes the bytes; the dialog opens it again by the name
    // Device() returns.
    bool Open() {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return false;
        // ptsname hands back a name in shared storage, so it is copied at once.
        slave_ = ::ptsname(master_);
        const int fd = ::open(slave_.c_str(), O_RDWR | O_NOCTTY);
        if (fd < 0) return false;
        // Terminal settings belong to the device, not to this descriptor, so raw mode outlasts the
        // close below.
        termios tio{};
        ::tcgetattr(fd, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
        ::close(fd);
        return true;
    }
    // Configure `Boot()` first; `announce` false: a sensor that never does.
    void Start(bool announce) {
        // Set before the thread exists; starting the thread orders this write before anything
        // Run() reads.
        announce_ = announce;
        thread_ = std::thread([this] { Run(); });
    }
    // The thread uses the boot loader with no lock, so faults must be set on it before Start().
    sim::BootLoader& Boot() { return boot_; }
    QString Device() const { return QString::fromStdString(slave_); }
    bool Done() const { return done_; }

private:
    // Time is counted in milliseconds from the start of the run. Each pass sends a due
    // announcement, writes the replies whose time has come, waits up to 5 ms for input, feeds what
    // arrived to the boot loader and queues its replies with their due times.
    void Run() {
        const auto t0 = std::chrono::steady_clock::now();
        auto now = [&] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now() - t0)
                .count();
        };
        boot_.Reset(0);
        // Replies paired with the time they fall due. The delay is the same for every reply, so
        // due times never decrease and the front is always the earliest.
        std::deque<std::pair<std::int64_t, std::string>> out;
        char buf[4096];
        while (!stop_) {
            const std::int64_t t = now();
            // The (void)! form discards write()'s result without a warning.
            if (announce_ && boot_.TakeAnnouncement(t)) (void)!::write(master_, "$FISH", 5);
            // With a 10 ms delay, a line read at t = 100 is answered on the first pass at or after
            // t = 110.
            while (!out.empty() && out.front().first <= t) {
                (void)!::write(master_, out.front().second.data(), out.front().second.size());
                out.pop_front();
            }
            // The 5 ms timeout bounds how late stop_ or a due reply is noticed.
            pollfd p{master_, POLLIN, 0};
            const int r = ::poll(&p, 1, 5);
            if (r > 0 && (p.revents & POLLIN)) {
                const ssize_t n = ::read(master_, buf, sizeof buf);
                if (n > 0) {
                    std::vector<std::string> replies;
                    boot_.Receive(std::string_view(buf, static_cast<std::size_t>(n)), replies);
                    for (auto& reply : replies) out.emplace_back(now() + delayMs_, reply);
                }
            } else if (r > 0) {
                // A poll over no descriptors with a 10 ms timeout is a plain sleep, so an event
                // other than input does not make the loop spin.
                pollfd none{-1, 0, 0};
                ::poll(&none, 0, 10);  // nobody on the other side yet
            }
            // Recomputed on every pass, so it becomes true soon after the end record is taken.
            done_ = boot_.EndOfFileSeen();
        }
    }

    int delayMs_;
    // -1 until Open() succeeds; the destructor closes only a real descriptor.
    int master_ = -1;
    std::string slave_;
    bool announce_ = true;
    sim::BootLoader boot_;
    // Both flags cross threads: stop_ from the test to Run(), done_ the other way.
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Notes the progress bar's value each time it is painted.
class PaintRecorder : public QObject {
public:
    std::vector<int> values;
    // Returning false lets the paint go ahead. The cast holds only because the filter is installed
    // on a progress bar alone.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) values.push_back(static_cast<QProgressBar*>(o)->value());
        return false;
    }
};

// An image of `lines` data records and the end record.
std::string Image(int lines) {
    std::string image;
    for (int i = 0; i < lines; ++i) {
        char line[64];
        const int address = i * 4;
        // The Intel HEX checksum is taken over the byte count, both address bytes, the record type
        // (0) and the four data bytes. For i = 1, address 4 gives 4+0+4+1+2+3+4 = 18 = 0x12 and a
        // checksum of 0x100-0x12 = 0xEE, so the line is :0400040001020304EE.
        const int sum = 4 + (address >> 8) + (address & 0xFF) + 1 + 2 + 3 + 4;
        std::snprintf(line, sizeof line, ":04%04X0001020304%02X\r\n", address,
                      (0x100 - (sum & 0xFF)) & 0xFF);
        image += line;
    }
    // The end-of-file record closes the image.
    return image + ":00000001FF\r\n";
}

class FirmwareUpdateDialogTest : public ::testing::Test {
protected:
    // Each test starts with a fresh 40-record image in its own temporary directory.
    void SetUp() override {
        file = QString::fromStdString((dir.path() / "KavrelFW.hex").string());
        std::ofstream(file.toStdString(), std::ios::binary) << Image(40);
    }
    // A successful upload is expected to delete the file; failure, cancel and No keep it.
    bool FileExists() const { return std::filesystem::exists(file.toStdString()); }

    TempDir dir;
    QString file;
};

TEST_F(FirmwareUpdateDialogTest, KeepsPaintingItsProgressDuringTheUpload) {
    // A 10 ms delay on every verdict spreads the replies out over time, leaving the dialog room to
    // repaint between them.
    BootLoaderOnPty sensor(10);
    ASSERT_TRUE(sensor.Open());
    sensor.Start(true);
    FirmwareUpdateDialog dialog(file, sensor.Device(), true);
    PaintRecorder painted;
    dialog.ProgressBar()->installEventFilter(&painted);
    dialog.show();
    EXPECT_EQ(dialog.StatusText(), QString::fromLatin1(kFirmwareFoundText));
    QTest::mouseClick(dialog.YesButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.YesButton()->isHidden());
    EXPECT_EQ(dialog.StatusText(), QString::fromLatin1(kWaitingForSensorText));
    // The dialog hides itself when the upload ends; 15 s is the longest the test waits.
    ASSERT_TRUE(WaitFor([&] { return dialog.isHidden(); }, 15000));

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.UploadResult(), 0);
    EXPECT_TRUE(sensor.Done());
    EXPECT_FALSE(FileExists());  // not offered again
    EXPECT_FALSE(dialog.ChecksumErrorShown());
    // The bar was painted at many stages on the way, not just at the end.
    std::set<int> between;
    for (int v : painted.values) {
        if (v > 0 && v < 100) between.insert(v);
    }
    EXPECT_GE(between.size(), 5u);
}

TEST_F(FirmwareUpdateDialogTest, ShowsAChecksumErrorInPlaceAndGoesOn) {
    BootLoaderOnPty sensor(0);
    ASSERT_TRUE(sensor.Open());
    sensor.Boot().SetLineChecksumFault(5);
    sensor.Start(true);
    FirmwareUpdateDialog dialog(file, sensor.Device(), true);
    dialog.show();
    dialog.StartUpload();
    ASSERT_TRUE(WaitFor([&] { return dialog.isHidden(); }, 15000));
    EXPECT_EQ(dialog.UploadResult(), 0);
    EXPECT_TRUE(dialog.ChecksumErrorShown());
}

TEST_F(FirmwareUpdateDialogTest, FailureKeepsTheFile) {
    BootLoaderOnPty sensor(0);
    ASSERT_TRUE(sensor.Open());
    sensor.Boot().SetFlashFault(3);
    sensor.Start(true);
    FirmwareUpdateDialog dialog(file, sensor.Device(), true);
    dialog.show();
    dialog.StartUpload();
    ASSERT_TRUE(WaitFor([&] { return dialog.isHidden(); }, 15000));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.UploadResult(), -1);
    EXPECT_TRUE(FileExists());
}

TEST_F(FirmwareUpdateDialogTest, WaitingForASilentSensorCanBeCancelled) {
    BootLoaderOnPty sensor(0);
    ASSERT_TRUE(sensor.Open());
    // The sensor never announces itself, so the dialog stays waiting until Cancel is pressed.
    sensor.Start(false);
    FirmwareUpdateDialog dialog(file, sensor.Device(), true);
    dialog.show();
    dialog.StartUpload();
    ASSERT_TRUE(dialog.CancelButton()->isVisible());
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    // The click hides the dialog at once, with no wait; the result is 0 here, unlike a failed
    // upload's -1.
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.UploadResult(), 0);
    EXPECT_TRUE(FileExists());
}

TEST_F(FirmwareUpdateDialogTest, NoUploadsAndDeletesNothing) {
    // Choosing No never touches the port, so /dev/null serves as the device.
    FirmwareUpdateDialog dialog(file, QStringLiteral("/dev/null"), true);
    dialog.show();
    QTest::mouseClick(dialog.NoButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.UploadResult(), 0);
    EXPECT_TRUE(FileExists());
}

TEST_F(FirmwareUpdateDialogTest, AFileTheBootLoaderCannotTakeIsRefusedInTheDialog) {
    // The image is replaced by a single line of 91 characters; the dialog refuses it before any
    // port is used and stays open, showing the error.
    std::ofstream(file.toStdString(), std::ios::binary) << ":" + std::string(90, '0') + "\r\n";
    FirmwareUpdateDialog dialog(file, QStringLiteral("/dev/null"), true);
    dialog.show();
    dialog.StartUpload();
    EXPECT_EQ(dialog.ErrorText(), QStringLiteral("Line 1 is too long for the boot loader"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(FileExists());
}

// Start-up with a file named on the command line: the dialog comes before the
// sensor port opens, the outcome is shown in a message box, and the file is
// the operator's and stays.
TEST_F(FirmwareUpdateDialogTest, StartUpOffersTheUpdateThenShowsTheOutcome) {
    struct Case {
        int flashFaultLine;
        QString message;
    };
    for (const Case& c : {Case{0, QStringLiteral("Update Successful!")},
                          Case{7, QStringLiteral("Flash Write Failure")}}) {
        SCOPED_TRACE(c.message.toStdString());
        BootLoaderOnPty sensor(0);
        ASSERT_TRUE(sensor.Open());
        sensor.Boot().SetFlashFault(c.flashFaultLine);
        sensor.Start(true);
        AppOptions options;
        options.settingsFile = (dir.path() / "kavrel.ini").string();
        options.sonarPort = sensor.Device().toStdString();
        options.uploadFirmware = file.toStdString();
        CKavrelApp app(options);
        // The dialog is offered in the window between the start-up and the opening of the sensor
        // port.
        QObject::connect(&app, &CKavrelApp::SensorPortOpening, &app,
                         [&app] { OfferFirmwareUpdate(app); });
        // The operator: Yes in the dialog, then read and close the message.
        QString shown;
        bool sensorPortClosedDuringUpdate = true;
        // app.Start() runs modal loops of its own, and this timer on the same thread keeps firing
        // inside them, every 20 ms. It presses Yes while the button shows, notes whether the port
        // was ever open while the dialog was up, and reads and accepts the message box that
        // follows.
        QTimer operatorHand;
        QObject::connect(&operatorHand, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* d = qobject_cast<FirmwareUpdateDialog*>(modal)) {
                if (d->YesButton()->isVisible()) d->YesButton()->click();
                // A single tick that finds the port open during the update makes the flag false
                // for good.
                if (app.sensorPort().IsOpen()) sensorPortClosedDuringUpdate = false;
            } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                shown = box->text();
                box->accept();
            }
        });
        operatorHand.start(20);
        app.Start();  // returns once the dialog and the message are closed
        operatorHand.stop();
        EXPECT_EQ(shown, c.message);
        EXPECT_TRUE(sensorPortClosedDuringUpdate);
        EXPECT_TRUE(app.sensorPort().IsOpen());  // opened after the update
        EXPECT_TRUE(FileExists());
        // Each case builds and shuts down its own application, so the second starts from a clean
        // port and settings.
        app.Shutdown();
    }
}

}  // namespace
}  // namespace kavrel

// The window on a real display (run under Xvfb with the xcb platform, and
// once more at twice the scale): night mode leaves nothing bright, dialogs
// included, and is remembered; the window works at 1024 x 600; no widget is
// squeezed below the size its text needs.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "app/kavrel_app.h"
#include "gui/wait_for.h"
#include "support/temp_dir.h"
#include "ui/dialogs/sensor_status_dialog.h"
#include "ui/main_window/main_frame.h"
#include "ui/theme/window_theme.h"

namespace kavrel {
namespace {

class DisplayFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;

protected:
    void ShowMessage(const QString&) override {}
};

// The brightest pixel of an image, as luminance 0..255.
double BrightestPixel(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double brightest = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const double l =
                0.2126 * qRed(line[x]) + 0.7152 * qGreen(line[x]) + 0.0722 * qBlue(line[x]);
            brightest = std::max(brightest, l);
        }
    }
    return brightest;
}

// Night sight survives a screen no brighter than this (of 255).
constexpr double kNightBrightest = 64.0;

class WindowDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        options.settingsFile = (dir.path() / "kavrel.ini").string();
        options.sonarPort = (dir.path() / "no-such-port").string();
        app = std::make_unique<CKavrelApp>(options);
        frame = MakeFrame();
    }
    void TearDown() override {
        if (frame) frame->Action(MainCommand::kNightMode)->setChecked(false);
        frame.reset();
        app.reset();
        // The palette is the application's: leave the next test a day window.
        WindowTheme().Apply(ThemeMode::kDay);
    }
    std::unique_ptr<DisplayFrame> MakeFrame() {
        auto f = std::make_unique<DisplayFrame>(*app);
        f->Start();
        f->resize(1024, 600);
        f->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }

    TempDir dir;
    AppOptions options;
    std::unique_ptr<CKavrelApp> app;
    std::unique_ptr<DisplayFrame> frame;
};

TEST_F(WindowDisplayTest, NightModeLeavesNothingBrightAndIsRemembered) {
    EXPECT_GT(BrightestPixel(frame->grab().toImage()), 200.0);  // a day window has white
    frame->Action(MainCommand::kNightMode)->trigger();
    EXPECT_TRUE(frame->Action(MainCommand::kNightMode)->isChecked());
    EXPECT_EQ(app->settings().window.theme, 2);
    QCoreApplication::processEvents();
    EXPECT_LE(BrightestPixel(frame->grab().toImage()), kNightBrightest);

    frame->OnSensorStatus();
    SensorStatusDialog* dialog = frame->StatusDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_LE(BrightestPixel(dialog->grab().toImage()), kNightBrightest);
    dialog->close();

    // Remembered: the next window starts at night.
    frame->close();
    frame.reset();
    frame = MakeFrame();
    EXPECT_TRUE(frame->Action(MainCommand::kNightMode)->isChecked());
    EXPECT_LE(BrightestPixel(frame->grab().toImage()), kNightBrightest);
    // The same command goes back to day.
    frame->Action(MainCommand::kNightMode)->trigger();
    EXPECT_EQ(app->settings().window.theme, 0);
    EXPECT_GT(BrightestPixel(frame->grab().toImage()), 200.0);
}

TEST_F(WindowDisplayTest, DuskDarkensTheWindowWithoutTheRedFilter) {
    frame->Action(MainCommand::kDuskMode)->trigger();
    EXPECT_EQ(app->settings().window.theme, 1);
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);
    EXPECT_FALSE(frame->Action(MainCommand::kNightMode)->isChecked());
}

// Every visible widget has at least the room its contents need: a label's
// text fits, a button's text is not cut.
void ExpectNothingSqueezed(QWidget* top) {
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top) || w->isWindow()) continue;
        if (qobject_cast<QLabel*>(w) == nullptr && qobject_cast<QAbstractButton*>(w) == nullptr)
            continue;
        // Tool buttons show their icon; their text is the tooltip's.
        if (auto* button = qobject_cast<QAbstractButton*>(w);
            button != nullptr && qobject_cast<QToolButton*>(w) == nullptr) {
            EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width())
                << button->text().toStdString();
        }
        // A size the code fixed on purpose is not the layout's squeeze.
        const bool fixedWidth = w->minimumWidth() == w->maximumWidth();
        const QSize need = w->minimumSizeHint();
        if (!fixedWidth) {
            EXPECT_GE(w->width(), need.width())
                << w->metaObject()->className() << " " << w->objectName().toStdString();
        }
        EXPECT_GE(w->height(), need.height())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
        if (auto* label = qobject_cast<QLabel*>(w);
            label != nullptr && !label->wordWrap() && label->textFormat() == Qt::PlainText) {
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()),
                      label->contentsRect().width())
                << label->objectName().toStdString() << ": " << label->text().toStdString();
        }
    }
}

TEST_F(WindowDisplayTest, At1024By600NothingIsClippedAndThePanelScrolls) {
    QCoreApplication::processEvents();
    // The window keeps its size on a small screen, or as much as the screen
    // allows at twice the scale.
    const QSize available = frame->screen()->availableSize();
    EXPECT_LE(frame->minimumSizeHint().width(), std::min(1024, available.width()));
    EXPECT_LE(frame->minimumSizeHint().height(), std::min(600, available.height()));
    ExpectNothingSqueezed(frame.get());
    auto* scroll = frame->findChild<QScrollArea*>(QStringLiteral("leftPaneScroll"));
    ASSERT_NE(scroll, nullptr);
    // Never narrower than its controls; and either it fits or it scrolls.
    EXPECT_GE(scroll->viewport()->width(), scroll->widget()->minimumWidth());
    const int need = scroll->widget()->minimumSizeHint().height();
    EXPECT_TRUE(scroll->viewport()->height() >= need || scroll->verticalScrollBar()->isVisible())
        << need << " " << scroll->viewport()->height();
}

TEST_F(WindowDisplayTest, ThePanelWidthFromTheDividerIsRemembered) {
    frame->Splitter()->setSizes({380, 1024 - 380});
    QCoreApplication::processEvents();
    const int width = frame->Splitter()->sizes().value(0);
    EXPECT_GT(width, 300);  // wider than the panel's least width
    frame->close();
    frame.reset();
    frame = MakeFrame();
    EXPECT_EQ(frame->Splitter()->sizes().value(0), width);
}

}  // namespace
}  // namespace kavrel

#pragma once
// The echogram window: each ping becomes one new column at the right edge of
// a scrolling raster of palette indices (or, in wiggle mode, a short trace),
// and text annotations are written into the raster. Every ping is also kept
// in the window's ping history, from which the picture is drawn again
// whenever it must change as a whole: a resize, a new depth window (range or
// units), or a look back at earlier pings (the held view). The picture is
// never blanked by any of these.
//
// Pings only mark the window dirty, and what they changed is shown at most
// once per frame of the screen, so a sensor (or a fast playback) at
// thousands of pings a second costs one paint per frame. Showing new pings
// scrolls the picture already on screen and paints only the columns they
// uncover, so a frame costs the new columns, not the whole window. Any
// repaint matches the picture on screen, which is never more than a frame
// behind the raster.

#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/display/annotation_placement.h"
#include "core/display/echogram_raster.h"
#include "core/display/history_redraw.h"
#include "core/display/palette.h"
#include "core/display/ping_history.h"

namespace kavrel {

// Commands of the display menu (right button), handled by the main window.
enum DisplayCommandId : int {
    kCmdRasterView = 32778,
    kCmdWiggleTrace = 32780,
    kCmdEnableGuiZoom = 32787,
    kCmdNormalNoZoom = 32788,
    kCmdBottomZoom = 32789,
    kCmdBottomLockZoom = 32800,
    kCmdMarkerZoom = 32801,
};

class CEchogramWnd : public QWidget {
    Q_OBJECT

public:
    // Repaints are at most this often (about one per frame of a 60 Hz screen).
    static constexpr int kFrameIntervalMs = 16;

    explicit CEchogramWnd(QWidget* parent = nullptr);

    // Raster mode: one ping (two samples per byte, high nibble first) as the
    // new right-hand column.
    void AddPing(std::span<const std::uint8_t> data);
    // The same, with what is known of the ping (kept in the history with it).
    void AddPing(std::span<const std::uint8_t> data, const PingMeta& meta);
    // Wiggle mode: the picture moves 24 pixels left and the ping is drawn as
    // a yellow trace near the right edge; the raster is left as it was.
    void AddWiggle(std::span<const std::uint8_t> data);
    // The same, keeping the ping in the history for the raster picture.
    void AddWiggle(std::span<const std::uint8_t> data, const PingMeta& meta);
    // Writes a text annotation at the newest end of the echogram.
    void Annotate(std::string_view text);

    // Rebuilds the colour table from the palette choice and recolours the
    // whole echogram (pixels are palette indices).
    void ApplyPalette(const PaletteChoice& choice);
    void SetBackgroundColour(QColor colour);
    // Shows the current picture again.
    void RefreshDisplay();
    // Blanks the window to its background until the next ping (the operator
    // switched between raster and wiggle display).
    void ClearDisplay();

    // The depth interval the window shows (the scale beside it). Pings of
    // another range are drawn at it; a change redraws the whole picture.
    // The default, a span of 0, shows every ping whole.
    void SetDepthWindow(DepthWindow window);
    DepthWindow GetDepthWindow() const { return window_; }
    const PingHistory& History() const { return history_; }

    // The held view: the picture stops at a ping of the history while pings
    // go on arriving into it. Hold() keeps the picture as it is; ScrollBack()
    // moves it (positive: further back) and holds it; ReturnToLive() shows
    // the newest pings and goes on scrolling with them.
    void Hold();
    void ScrollBack(int pings);
    void ReturnToLive();
    // A step of the wheel, an arrow key or the scroll bar: a tenth of the
    // window, at least one ping.
    int ScrollStep() const { return std::max(width() / 10, 1); }
    bool IsHeld() const { return held_; }
    // One past the newest ping shown (a history serial).
    std::uint64_t ShownEndSerial() const { return held_ ? heldEnd_ : history_.EndSerial(); }
    // How many pings the held view is behind the newest (0 when live).
    std::uint64_t PingsBehind() const { return history_.EndSerial() - ShownEndSerial(); }
    // The history serial of the ping shown at column x, if there is one.
    bool SerialAtColumn(int x, std::uint64_t& serial) const;

    void SetAnnotationMethod(AnnotationMethod method) { annotationMethod_ = method; }
    AnnotationMethod GetAnnotationMethod() const { return annotationMethod_; }
    Rgb AnnotationColour() const { return annotationColour_; }
    const ColourTable& Palette() const { return palette_; }
    const EchogramRaster& Raster() const { return raster_; }
    // Paints requested so far (for measuring the repaint rate).
    std::uint64_t PaintCount() const { return paintCount_; }
    // The display menu, built on first use; the main window may set the
    // check and enable states of its entries before it shows.
    QMenu* DisplayMenu();

signals:
    // A command of the display menu was chosen.
    void DisplayCommand(int commandId);
    // The display menu is about to show (time to update its entry states).
    void DisplayMenuAboutToShow(QMenu* menu);
    // Left click, or a move with only the left button held, at this point.
    void MouseDepthAt(QPoint position);
    // The pointer moved over the window (for the read-out under the cursor).
    void PointerAt(QPoint position);
    // The view was held, scrolled or returned to live.
    void HeldChanged(bool held);

protected:
    ColumnRenderer& Renderer() { return raster_.Renderer(); }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Showing { kBackground, kRaster, kWiggle };

    // Shows what changed at once, or at the end of the current frame.
    void ScheduleRepaint();
    // Like ScheduleRepaint(), for a change that is not new columns alone.
    void RepaintAll();
    // The whole window is painted again, with every column added so far.
    void RepaintAllNow();
    // Scrolls in the new columns, or repaints the whole window.
    void ShowChanges();
    // Text drawn with the annotation font into a mask turned to run downward
    // (1 where text is), at most maxHeight pixels long.
    std::vector<std::uint8_t> TextMask(std::string_view text, bool bold, int maxHeight, int& width,
                                       int& height) const;
    // Overlay text whose right end is `fromRight` columns left of the
    // newest column's (0 for a new annotation).
    void AnnotateOverlay(std::string_view text, int fromRight = 0);
    // Draws the picture again from the history: the pings that end at
    // ShownEndSerial(), at the depth window, with their annotations.
    void Redraw();
    void AnnotateStrip(std::string_view text);
    // Brings the colour mirror of the raster up to date: only the columns
    // added since the last paint, or all of it after a palette change, a
    // resize or an annotation.
    void SyncColourImage();
    void InvalidateColourImage() { colourValid_ = false; }

    EchogramRaster raster_;
    PingHistory history_;
    DepthWindow window_;
    PingMeta lastMeta_;
    bool held_ = false;
    std::uint64_t heldEnd_ = 0;
    // The raster in screen colours, in the raster's own ring layout. Painting
    // copies it; turning palette indices into colours for the whole window
    // on every paint cost more than everything else the program does.
    QImage colourImage_;
    bool colourValid_ = false;
    int newColumns_ = 0;
    // The wiggle picture, scrolled and drawn per ping.
    QImage wiggle_;
    std::vector<std::uint8_t> column_;
    PaletteChoice choice_;
    ColourTable palette_{};
    QList<QRgb> colourTable_;
    QColor background_ = Qt::black;
    Rgb annotationColour_{};
    AnnotationMethod annotationMethod_ = AnnotationMethod::kOverlay;
    Showing showing_ = Showing::kBackground;
    QTimer repaintTimer_;  // runs while changes wait for the frame's end
    QElapsedTimer sinceShown_;
    // The raster's ColumnsAdded() that the window's picture shows.
    std::uint64_t shownColumns_ = 0;
    // The next frame must paint the whole window.
    bool wholeDirty_ = true;
    std::uint64_t paintCount_ = 0;
    QPointer<QMenu> menu_;
};

}  // namespace kavrel

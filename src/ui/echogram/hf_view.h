#pragma once
// The echogram pane: the main echogram with its depth scale on the right,
// and, while a zoom mode is shown, the zoom echogram with its own scale on
// the left half. It is the dispatcher's display: pings, ranges, zoom windows
// and annotations come in through DisplaySink. Commands it needs sent (a new
// marker depth) leave as signals; the main window wires them.

#include <QMenu>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "core/display/palette.h"
#include "core/display/pane_layout.h"
#include "core/display/ping_history.h"
#include "core/session/dispatch_sinks.h"
#include "ui/echogram/echogram_pane_model.h"
#include "ui/echogram/mouse_depth_window.h"

namespace kavrel {

class CEchogramWnd;
class CZoomEchogramWnd;
class ScaleWnd;

class CHFView : public QWidget, public DisplaySink {
    Q_OBJECT

public:
    static constexpr QColor kScaleBackground{0, 255, 255};
    // Where the "Mouse Depth" window opens, from the pointer.
    static constexpr QPoint kMouseDepthOffset{16, 16};

    CHFView(const EchogramPaneModel& model, QWidget* parent = nullptr);

    // --- operations of the main window and the dispatcher -----------------
    void Layout();
    void ApplyZoomMode();
    void SetZoomVisible(bool show);
    void SetRange(double range) override;
    void UpdateScaleUnits(double unitsScalar);
    void SetZoomScaleRange(double span, double start);
    void SetTopHandleLocked(bool lock);
    void AddMainPing(std::span<const std::uint8_t> data);
    void AddZoomPing(std::span<const std::uint8_t> data);
    void Annotate(std::string_view text) override;
    // Called with every annotation before it is drawn (the thermal recorder
    // prints it as a strip).
    std::function<void(std::string_view text)> onAnnotate;
    void ApplyPalette(const PaletteChoice& choice);
    // Raster / wiggle switch: the main echogram starts clean.
    void ClearDisplay();

    // --- DisplaySink --------------------------------------------------------
    void AddMainPing(DisplayPing ping) override {
        AddMainPing(std::span<const std::uint8_t>(ping));
    }
    void AddZoomPing(DisplayPing ping) override {
        AddZoomPing(std::span<const std::uint8_t>(ping));
    }
    void SetZoomWindow(double range, double offset) override { SetZoomScaleRange(range, offset); }
    void ApplyConfiguration() override;
    void RelayoutZoom() override { ApplyZoomMode(); }

    // --- looking back -------------------------------------------------------
    // Holds the main echogram where it is while pings go on arriving, or
    // returns it to the newest pings.
    void HoldView();
    void ReturnToLive();
    bool ViewHeld() const;
    // "Live" or "Held — n min behind".
    QString BadgeText() const;
    // Time, depth and (once known) position of the ping under a point of the
    // main echogram; empty where no ping is shown.
    QString ReadOutAt(QPoint position) const;

    // Writes the main echogram as it is shown (live or held) with its axes,
    // as PNG or, for a path ending in ".svg", SVG. False with the reason.
    bool SaveImage(const QString& path, const QString& title, QString& error) const;

    bool ZoomShown() const { return zoomShown_; }
    const PaneLayout& CurrentLayout() const { return layout_; }
    CEchogramWnd* MainEchogram() const { return main_; }
    CZoomEchogramWnd* ZoomEchogram() const { return zoom_; }
    ScaleWnd* MainScale() const { return mainScale_; }
    ScaleWnd* ZoomScale() const { return zoomScale_; }
    // The "Mouse Depth" window while it is open.
    MouseDepthWindow* MouseDepth() const { return mouseDepth_; }

signals:
    // The marker was dropped at a new depth: store it as "103 MarkerZoomDepth"
    // and send the mode command so that the sensor zooms there.
    void MarkerZoomDepthChanged(int depth);
    // The software zoom band moved (depth units, from the main scale's start).
    void GuiZoomBandChanged(double top, double span);
    // A command of the echograms' display menu.
    void DisplayCommand(int commandId);
    // The display menu is about to show: set the states of its entries.
    void DisplayMenuAboutToShow(QMenu* menu);
    // The main echogram was held, scrolled or returned to live.
    void ViewChanged();
    // The read-out under the pointer changed (empty: nothing under it).
    void ReadOutChanged(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnScaleModifyZoom();
    void OnScaleFinalZoom();
    void ShowMouseDepth(QPoint position, QPoint globalPosition);
    void SetMainBand(bool enable, int topPx, int bottomPx);
    // What the model says of the ping being added, for the history.
    PingMeta MetaOfLatestPing(bool zoom) const;
    void FollowMainScale();

    const EchogramPaneModel& model_;
    CZoomEchogramWnd* zoom_ = nullptr;
    CEchogramWnd* main_ = nullptr;
    ScaleWnd* mainScale_ = nullptr;
    ScaleWnd* zoomScale_ = nullptr;
    PaneLayout layout_;
    bool zoomShown_ = false;
    double lastZoomStart_ = 0;
    double lastZoomSpan_ = 0;
    QPointer<MouseDepthWindow> mouseDepth_;
};

}  // namespace kavrel

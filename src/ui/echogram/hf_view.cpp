/*
 * Arranges a main echogram and a zoom echogram, each beside its own depth scale, and drives all
 * four windows from values read fresh from the pane model on every call. Pings arrive through
 * AddMainPing and AddZoomPing, each stamped with a PingMeta built from those values. A zoom ping
 * can also move the band on the main scale. The band's drag notices come back queued to
 * OnScaleModifyZoom and OnScaleFinalZoom, which set the zoom scale and emit the band or marker
 * depth. The view also builds the pointer read-out and the look-back badge from the main
 * echogram's ping history, and saves that echogram as a PNG or SVG picture.
 */
#include "ui/echogram/hf_view.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QResizeEvent>
#include <QSaveFile>
#include <algorithm>

#include "core/display/echogram_picture.h"
#include "core/display/look_back.h"
#include "core/display/scale_model.h"
#include "core/display/zoom_rules.h"
#include "core/nav/position_format.h"
#include "ui/echogram/echogram_wnd.h"
#include "ui/echogram/mouse_depth_window.h"
#include "ui/echogram/scale_wnd.h"
#include "ui/echogram/zoom_echogram_wnd.h"

namespace kavrel {
namespace {

// Packs the four values the zoom rules take, in the order ZoomModeState declares them.
ZoomModeState ModeState(const EchogramPaneValues& v) {
    return {v.zoomMode, v.playback, v.guiZoom, v.playbackZoomSwitch};
}

// Built from PixelRect's own Width() and Height(), so the QRect has exactly the extent the layout
// computed.
QRect ToQRect(const PixelRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace

// The zoom pane starts shown for any mode but normal. ApplyZoomMode later applies the full zoom
// rules, which also look at playback and GUI zoom.
CHFView::CHFView(const EchogramPaneModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    const EchogramPaneValues v = model_.PaneValues();
    zoomShown_ = v.zoomMode != kZoomNormal;
    zoom_ = new CZoomEchogramWnd(this);
    main_ = new CEchogramWnd(this);
    // The cast gives the initializer list a single element type; the zoom window is used here only
    // through its CEchogramWnd signals and settings.
    for (CEchogramWnd* e : {static_cast<CEchogramWnd*>(zoom_), main_}) {
        e->SetBackgroundColour(Qt::black);
        // The global point is mapped by the echogram that sent the click, so the depth window
        // opens beside the pointer on that echogram.
        connect(e, &CEchogramWnd::MouseDepthAt, this,
                [this, e](QPoint position) { ShowMouseDepth(position, e->mapToGlobal(position)); });
        connect(e, &CEchogramWnd::DisplayCommand, this, &CHFView::DisplayCommand);
        connect(e, &CEchogramWnd::DisplayMenuAboutToShow, this, &CHFView::DisplayMenuAboutToShow);
    }
    // Hold changes and pointer read-outs are passed on from the main echogram only; the zoom
    // echogram's are not connected.
    connect(main_, &CEchogramWnd::HeldChanged, this, &CHFView::ViewChanged);
    connect(main_, &CEchogramWnd::PointerAt, this,
            [this](QPoint position) { emit ReadOutChanged(ReadOutAt(position)); });
    mainScale_ = new ScaleWnd(this);
    zoomScale_ = new ScaleWnd(this);
    for (ScaleWnd* s : {mainScale_, zoomScale_}) {
        s->SetBackgroundColour(kScaleBackground);
        s->SetLineColour(Qt::black);
        s->SetTextColour(Qt::black);
    }
    // The scale's notices are handled after the drag step that caused them,
    // as posted messages would be; both handlers read the scale itself.
    connect(mainScale_, &ScaleWnd::ModifyZoom, this, &CHFView::OnScaleModifyZoom,
            Qt::QueuedConnection);
    connect(mainScale_, &ScaleWnd::FinalZoom, this, &CHFView::OnScaleFinalZoom,
            Qt::QueuedConnection);
    // Layout places every window and, in live Marker Zoom, sets the main band before the band is
    // read below.
    Layout();
    // Also sets the main scale's start to the shift and hands the main echogram its depth window.
    UpdateScaleUnits(v.unitsScalar);
    // A disabled band has no percentages: the zoom echogram then shows whole
    // pings rather than the first sample over its full height.
    if (mainScale_->Model().BandEnabled()) {
        zoom_->SetZoomBand(mainScale_->GetBandTopPercent(), mainScale_->GetBandBottomPercent());
    } else {
        zoom_->SetZoomBand(0, 100);
    }
}

// Recomputed from the current size and zoomShown_. When the zoom pane is not shown, its windows
// are hidden, not removed. In live Marker Zoom the band runs from the top to the marker's pixel,
// and the top handle is disabled so only the marker can be dragged.
void CHFView::Layout() {
    layout_ = ComputePaneLayout(width(), height(), zoomShown_);
    main_->setGeometry(ToQRect(layout_.mainEchogram));
    mainScale_->setGeometry(ToQRect(layout_.mainScale));
    zoom_->setGeometry(ToQRect(layout_.zoomEchogram));
    zoomScale_->setGeometry(ToQRect(layout_.zoomScale));
    zoom_->setVisible(zoomShown_);
    zoomScale_->setVisible(zoomShown_);
    const EchogramPaneValues v = model_.PaneValues();
    if (v.zoomMode == kZoomMarker && !v.playback) {
        SetMainBand(true, 0,
                    MarkerHandlePx(v.markerZoomDepth, layout_.mainEchogram.Height(), v.depthRange,
                                   mainScale_->Model().Span()));
        mainScale_->EnableTopHandle(false);
    }
}

void CHFView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Layout();
}

void CHFView::SetMainBand(bool enable, int topPx, int bottomPx) {
    mainScale_->SetBand(enable, topPx, bottomPx);
}

// Visibility follows the zoom rules for the current mode. Then the layout and the scale range are
// brought up to date.
void CHFView::ApplyZoomMode() {
    const EchogramPaneValues v = model_.PaneValues();
    SetZoomVisible(kavrel::ZoomShown(ModeState(v)));
    Layout();
    // Before the first ping there is no ping range: the scale keeps the
    // range it shows (the configured one) rather than going blank.
    SetRange(v.curRange > 0 ? v.curRange : mainScale_->Model().Span());
}

// The main band comes from the zoom rules and the main scale. The top handle stays disabled while
// the zoom is locked to the bottom tracker, whatever the rules allow.
void CHFView::SetZoomVisible(bool show) {
    zoomShown_ = show;
    Layout();
    const EchogramPaneValues v = model_.PaneValues();
    const MainScaleBand band =
        MainScaleBandFor(ModeState(v), v.markerZoomDepth, mainScale_->Model());
    SetMainBand(band.enable, band.topPx, band.bottomPx);
    mainScale_->EnableTopHandle(band.topHandleEnabled && !v.bottomLock);
    mainScale_->update();
}

// The main scale starts at the shift unless the depth range is automatic while live. For example,
// with a shift of 3, a live automatic range starts at 0 and playback starts at 3. With GUI zoom, a
// band from 10 to 20 and a shift of 2 give a zoom span of 10 starting at 12. Otherwise the zoom
// scale shows the sensor's own zoom window, and the zoom echogram shows whole pings.
void CHFView::SetRange(double range) {
    const EchogramPaneValues v = model_.PaneValues();
    mainScale_->SetSpan(range);
    mainScale_->SetStart(v.depthRange != 0 || v.playback ? v.shift : 0);
    if (v.GuiZoomOn()) {
        const double top = mainScale_->GetBandTopValue();
        zoomScale_->SetSpan(mainScale_->GetBandBottomValue() - top);
        zoomScale_->SetStart(top + v.shift);
        zoom_->SetZoomBand(mainScale_->GetBandTopPercent(), mainScale_->GetBandBottomPercent());
    } else {
        zoomScale_->SetSpan(v.sensorZoomSpan);
        zoomScale_->SetStart(v.sensorZoomStart);
        zoom_->SetZoomBand(0, 100);
    }
    // Runs last, so the main echogram is redrawn at the scale just set.
    FollowMainScale();
}

void CHFView::FollowMainScale() {
    // Old pings are drawn at the scale now in force, so a bottom stays at
    // its depth across a change of range.
    main_->SetDepthWindow({mainScale_->Model().Start(), mainScale_->Model().Span()});
}

// Unlike SetRange, this always starts the main scale at the shift, even for an automatic live
// range.
void CHFView::UpdateScaleUnits(double unitsScalar) {
    const EchogramPaneValues v = model_.PaneValues();
    mainScale_->SetStart(v.shift);
    const QString label = QString::fromLatin1(ScaleUnitsLabel(unitsScalar, v.feet));
    for (ScaleWnd* s : {mainScale_, zoomScale_}) {
        // Positions stay in depth units; only the printed values change.
        s->SetValueMultiplier(unitsScalar);
        s->SetPrecision(1);
        s->SetUnitsLabel(label);
    }
    FollowMainScale();
}

void CHFView::ApplyConfiguration() {
    UpdateScaleUnits(model_.PaneValues().unitsScalar);
}

void CHFView::SetZoomScaleRange(double span, double start) {
    zoomScale_->SetSpan(span);
    zoomScale_->SetStart(start);
}

void CHFView::SetTopHandleLocked(bool lock) {
    // In Marker Zoom only the marker moves, locked or not.
    mainScale_->EnableTopHandle(!lock && model_.PaneValues().zoomMode != kZoomMarker);
    mainScale_->update();
}

// Every field is taken from the model's latest values, so this must run while the model still
// describes the ping being added. The units stored are the sensor's, not the setting's.
PingMeta CHFView::MetaOfLatestPing(bool zoom) const {
    const EchogramPaneValues v = model_.PaneValues();
    PingMeta m;
    m.timeMs = v.pingTimeMs;
    // A full-range ping starts where the main scale starts; a zoomed one
    // where the sensor says its window starts.
    m.start = zoom && !v.GuiZoomOn() ? v.sensorZoomStart : mainScale_->Model().Start();
    m.range = zoom && !v.GuiZoomOn() ? v.sensorZoomSpan : v.curRange;
    m.depth = v.curDepth;
    m.feet = v.sensorFeet;
    m.hasPosition = v.hasPosition;
    m.latitude = v.latitude;
    m.longitude = v.longitude;
    return m;
}

// Raster or wiggle is decided per ping from the model; both paths keep the ping in the main
// history.
void CHFView::AddMainPing(std::span<const std::uint8_t> data) {
    const PingMeta meta = MetaOfLatestPing(false);
    if (model_.PaneValues().wiggle) {
        main_->AddWiggle(data, meta);
    } else {
        main_->AddPing(data, meta);
    }
}

// A zoom ping is dropped, not kept, while the zoom pane is hidden. With GUI zoom the band keeps
// the zoom scale's current span, and only its start follows the bottom.
void CHFView::AddZoomPing(std::span<const std::uint8_t> data) {
    if (!zoomShown_) return;
    const EchogramPaneValues v = model_.PaneValues();
    double start = 0;
    double span = 0;
    if (v.GuiZoomOn()) {
        // The band follows the bottom, with 5 % of the main range above it.
        start = GuiZoomStart(v.curDepth, mainScale_->Model().Span());
        span = zoomScale_->Model().Span();
    } else {
        start = std::max(v.sensorZoomStart, 0.0);
        span = v.sensorZoomSpan;
    }
    // Compared with the sensor's start even when the start was computed
    // here, so the software band moves with every ping.
    if (lastZoomStart_ != v.sensorZoomStart && v.zoomMode != kZoomMarker) {
        // In Marker Zoom the band is left to the operator. Otherwise the band is moved here, and
        // OnScaleModifyZoom is called directly rather than queued, so the zoom scale follows
        // within this same ping.
        mainScale_->SetBandTopValue(start);
        mainScale_->SetBandBottomValue(start + span);
        OnScaleModifyZoom();
        mainScale_->update();
        lastZoomStart_ = start;
        lastZoomSpan_ = span;
    }
    // Stamped as a zoomed ping, so a sensor-zoomed ping carries the sensor's zoom window rather
    // than the main range.
    zoom_->AddPing(data, MetaOfLatestPing(true));
}

// The callback, when set, sees the text before the main echogram writes it. The zoom echogram gets
// no annotation.
void CHFView::Annotate(std::string_view text) {
    if (onAnnotate) onAnnotate(text);
    main_->Annotate(text);
}

void CHFView::ApplyPalette(const PaletteChoice& choice) {
    main_->ApplyPalette(choice);
    zoom_->ApplyPalette(choice);
}

// Only the main echogram is blanked.
void CHFView::ClearDisplay() {
    main_->ClearDisplay();
}

// Does nothing unless GUI zoom or Marker Zoom is in force. In Marker Zoom, top plus span is the
// band's bottom. For example, a band from 0 to 30 with a shift of 2 starts the zoom scale at 32.
void CHFView::OnScaleModifyZoom() {
    const EchogramPaneValues v = model_.PaneValues();
    if (!v.GuiZoomOn() && v.zoomMode != kZoomMarker) return;
    const double top = mainScale_->GetBandTopValue();
    const double span = mainScale_->GetBandBottomValue() - top;
    if (v.GuiZoomOn()) {
        zoomScale_->SetSpan(span);
        zoomScale_->SetStart(top + v.shift);
        emit GuiZoomBandChanged(top, span);
        zoom_->SetZoomBand(mainScale_->GetBandTopPercent(), mainScale_->GetBandBottomPercent());
    } else {
        // Marker Zoom: the zoom scale starts at the marker.
        zoomScale_->SetSpan(v.sensorZoomSpan);
        zoomScale_->SetStart(top + span + v.shift);
    }
}

// Sent when a band drag ends. The depth is worked out from the band's bottom and the shift.
void CHFView::OnScaleFinalZoom() {
    const EchogramPaneValues v = model_.PaneValues();
    emit MarkerZoomDepthChanged(MarkerZoomDepthFromBand(mainScale_->GetBandBottomValue(), v.shift));
}

void CHFView::HoldView() {
    main_->Hold();
}

void CHFView::ReturnToLive() {
    main_->ReturnToLive();
}

bool CHFView::ViewHeld() const {
    return main_->IsHeld();
}

// Both times are 0 when there is no ping to read: an empty history for the newest, and nothing
// shown for the shown time.
QString CHFView::BadgeText() const {
    const PingHistory& h = main_->History();
    const std::uint64_t end = main_->ShownEndSerial();
    const std::int64_t newest = h.Empty() ? 0 : h.Meta(h.EndSerial() - 1).timeMs;
    const std::int64_t shown = end == 0 ? 0 : h.Meta(end - 1).timeMs;
    return QString::fromStdString(
        LookBackBadge(main_->IsHeld(), newest, shown, main_->PingsBehind()));
}

// Empty when the column holds no ping. The depth uses the ping's own start and range when the
// window shows whole pings, else the window's. The row is scaled over the main echogram's height.
QString CHFView::ReadOutAt(QPoint position) const {
    std::uint64_t serial = 0;
    if (!main_->SerialAtColumn(position.x(), serial)) return {};
    const PingMeta m = main_->History().Meta(serial);
    const DepthWindow w = main_->GetDepthWindow();
    const double start = w.Whole() ? m.start : w.start;
    const double span = w.Whole() ? m.range : w.span;
    const double depth = DepthAtRow(position.y(), main_->height(), start, span);
    QString text = QStringLiteral("%1  %2 %3")
                       .arg(QString::fromStdString(PingClockText(m.timeMs)))
                       .arg(depth, 0, 'f', 1)
                       .arg(m.feet ? QStringLiteral("ft") : QStringLiteral("m"));
    if (m.hasPosition) {
        // The stored position is in degrees and is converted to radians for the formatters.
        text += QStringLiteral("  %1 %2").arg(
            QString::fromStdString(FormatLatitude(m.latitude * kDegreesToRadians, 1, 4)),
            QString::fromStdString(FormatLongitude(m.longitude * kDegreesToRadians, 1, 4)));
    }
    return text;
}

// The axes come from the main scale. Columns without a kept ping get a time of 0.
bool CHFView::SaveImage(const QString& path, const QString& title, QString& error) const {
    const EchogramRaster& raster = main_->Raster();
    if (raster.IsEmpty()) {
        error = QStringLiteral("There is no echogram to save.");
        return false;
    }
    const int w = raster.Width();
    const int h = raster.Height();
    PictureAxes axes;
    axes.title = title.toStdString();
    axes.depthStart = mainScale_->Model().Start();
    axes.depthSpan = mainScale_->Model().Span();
    axes.unitsLabel = mainScale_->Model().UnitsLabel();
    axes.valueMultiplier = mainScale_->Model().ValueMultiplier();
    axes.columnTimesMs.resize(static_cast<std::size_t>(w), 0);
    for (int x = 0; x < w; ++x) {
        std::uint64_t serial = 0;
        if (main_->SerialAtColumn(x, serial)) {
            axes.columnTimesMs[static_cast<std::size_t>(x)] = main_->History().Meta(serial).timeMs;
        }
    }
    const std::vector<std::uint8_t> echo = raster.ExportRowMajor();
    QByteArray bytes;
    // The extension is matched without regard to case; any other name is saved as PNG.
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        // The echogram alone as a PNG, in the echogram's own colours.
        QImage image(echo.data(), w, h, w, QImage::Format_Indexed8);
        const auto argb = ArgbColourTable(main_->Palette());
        image.setColorTable(QList<QRgb>(argb.begin(), argb.end()));
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        image.save(&png, "PNG");
        const QByteArray& p = png.data();
        const std::string svg =
            EchogramPictureSvg(w, h, main_->Palette(), axes,
                               std::span(reinterpret_cast<const std::uint8_t*>(p.constData()),
                                         static_cast<std::size_t>(p.size())));
        bytes = QByteArray::fromStdString(svg);
    } else {
        // The composed picture has its own size and palette, so the colour table is built from
        // picture.palette, not the echogram's.
        const IndexedPicture picture = ComposeEchogramPicture(echo, w, h, main_->Palette(), axes);
        QImage image(picture.pixels.data(), picture.width, picture.height, picture.width,
                     QImage::Format_Indexed8);
        QList<QRgb> colours;
        for (const Rgb& c : picture.palette) colours << PackArgb(c);
        image.setColorTable(colours);
        QBuffer png(&bytes);
        png.open(QIODevice::WriteOnly);
        if (!image.save(&png, "PNG")) {
            error = QStringLiteral("The picture could not be made.");
            return false;
        }
    }
    // Written whole or not at all: a half-written picture never replaces a
    // good one of the same name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = QStringLiteral("Unable to write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Nothing is shown until the sensor state is known.
void CHFView::ShowMouseDepth(QPoint position, QPoint globalPosition) {
    const EchogramPaneValues v = model_.PaneValues();
    if (!v.sensorStateKnown) return;
    // Made once, as a child of the top-level window, and placed only on its first use; later
    // clicks only change its text.
    if (!mouseDepth_) {
        mouseDepth_ = new MouseDepthWindow(window());
        // Beside the pointer, where the operator is looking, and clear of
        // the point being read.
        mouseDepth_->move(globalPosition + kMouseDepthOffset);
        mouseDepth_->show();
    }
    // Both echograms read with the full range over the main echogram's
    // height.
    const std::string text = MouseDepthText(position.y(), v.curRange, layout_.mainEchogram.Height(),
                                            v.shift, v.sensorFeet);
    mouseDepth_->SetDisplayedDepth(QString::fromStdString(text));
}

}  // namespace kavrel

#include "ui/echogram/echogram_wnd.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cstring>

#include "core/display/wiggle_trace.h"

namespace kavrel {
namespace {

QFont AnnotationFont(bool bold) {
    QFont font;
    // Arial where installed, else its metric twin.
    font.setFamilies(
        {QString::fromLatin1(kAnnotationFontFamily), QStringLiteral("Liberation Sans")});
    font.setPixelSize(12);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    // The raster holds palette indices: a glyph pixel is text or not.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

}  // namespace

CEchogramWnd::CEchogramWnd(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::CrossCursor);
    // Moves without a button held feed the read-out under the cursor.
    setMouseTracking(true);
    // A click gives the window the keys that move the held view.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    palette_ = BuildEchogramPalette(choice_);
    const auto argb = ArgbColourTable(palette_);
    colourTable_ = QList<QRgb>(argb.begin(), argb.end());
    repaintTimer_.setSingleShot(true);
    repaintTimer_.setTimerType(Qt::PreciseTimer);
    connect(&repaintTimer_, &QTimer::timeout, this, &CEchogramWnd::ShowChanges);
}

void CEchogramWnd::ScheduleRepaint() {
    // A change after a quiet spell shows at once; changes within a frame of
    // the last one shown are collected and shown at the frame's end. (No
    // timer runs unless something is waiting to be shown.)
    if (repaintTimer_.isActive()) return;
    const qint64 since = sinceShown_.isValid() ? sinceShown_.elapsed() : kFrameIntervalMs;
    if (since >= kFrameIntervalMs) {
        ShowChanges();
    } else {
        repaintTimer_.start(static_cast<int>(kFrameIntervalMs - since));
    }
}

void CEchogramWnd::RepaintAll() {
    wholeDirty_ = true;
    ScheduleRepaint();
}

void CEchogramWnd::RepaintAllNow() {
    wholeDirty_ = false;
    shownColumns_ = raster_.ColumnsAdded();
    update();
}

void CEchogramWnd::ShowChanges() {
    sinceShown_.start();
    const std::uint64_t added = raster_.ColumnsAdded();
    const std::uint64_t lag = added - shownColumns_;
    if (wholeDirty_ || showing_ != Showing::kRaster || lag >= static_cast<std::uint64_t>(width())) {
        RepaintAllNow();
    } else if (lag > 0) {
        // The window's picture moves left by the new columns (the window
        // system copies it); only the strip they uncover is painted.
        shownColumns_ = added;
        scroll(-static_cast<int>(lag), 0);
    }
}

void CEchogramWnd::AddPing(std::span<const std::uint8_t> data) {
    AddPing(data, PingMeta{});
}

void CEchogramWnd::AddPing(std::span<const std::uint8_t> data, const PingMeta& meta) {
    // Kept whatever the window shows: a held view, or a window not yet laid
    // out, still gets every ping back when it goes live or gets a size.
    history_.Add(data, meta);
    const PingMeta previous = lastMeta_;
    lastMeta_ = meta;
    if (raster_.IsEmpty() || held_) return;
    column_.resize(static_cast<std::size_t>(raster_.Height()));
    RenderPingAt(raster_.Renderer(), column_, data, meta, window_);
    raster_.AddColumn(column_);
    if (!window_.Whole() && IsRangeSeam(previous, meta)) {
        // The label is written over columns already painted.
        MarkSeam(raster_, raster_.Width() - 1, meta);
        InvalidateColourImage();
    }
    ++newColumns_;
    if (showing_ != Showing::kRaster) wholeDirty_ = true;
    showing_ = Showing::kRaster;
    ScheduleRepaint();
}

void CEchogramWnd::SyncColourImage() {
    const int w = raster_.Width();
    const int h = raster_.Height();
    if (colourImage_.width() != w || colourImage_.height() != h) {
        colourImage_ = QImage(w, h, QImage::Format_RGB32);
        colourValid_ = false;
    }
    const std::uint8_t* pixels = raster_.Pixels().data();
    const std::ptrdiff_t stride = raster_.Stride();
    const QRgb* table = colourTable_.constData();
    auto* image = reinterpret_cast<QRgb*>(colourImage_.bits());
    const std::ptrdiff_t imageStride = colourImage_.bytesPerLine() / 4;
    if (!colourValid_ || newColumns_ >= w) {
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* src = pixels + y * stride;
            QRgb* dst = image + y * imageStride;
            for (int x = 0; x < w; ++x) dst[x] = table[src[x]];
        }
    } else {
        // The newest columns stand just before the oldest one in the ring.
        const int oldest = raster_.OldestColumn();
        for (int k = 1; k <= newColumns_; ++k) {
            const int x = ((oldest - k) % w + w) % w;
            for (int y = 0; y < h; ++y) image[y * imageStride + x] = table[pixels[y * stride + x]];
        }
    }
    colourValid_ = true;
    newColumns_ = 0;
}

void CEchogramWnd::AddWiggle(std::span<const std::uint8_t> data, const PingMeta& meta) {
    history_.Add(data, meta);
    lastMeta_ = meta;
    AddWiggle(data);
}

void CEchogramWnd::AddWiggle(std::span<const std::uint8_t> data) {
    if (wiggle_.isNull() || raster_.IsEmpty()) return;
    const int w = wiggle_.width();
    const int h = wiggle_.height();
    const auto rowBytes = static_cast<std::size_t>(w) * 4;
    const std::size_t shift = static_cast<std::size_t>(std::min(kWiggleScrollPx, w)) * 4;
    for (int y = 0; y < h; ++y) {
        uchar* line = wiggle_.scanLine(y);
        std::memmove(line, line + shift, rowBytes - shift);
    }
    const WiggleGeometry g = WiggleGeometryFor(w);
    QPainter p(&wiggle_);
    p.fillRect(QRect(g.blankLeft, 0, g.blankWidth, h), Qt::black);
    column_.resize(static_cast<std::size_t>(h));
    Renderer().RenderColumn(column_, data);
    const std::vector<WigglePoint> trace = WiggleTrace(column_, w);
    QPolygon line;
    line.reserve(static_cast<int>(trace.size()));
    for (const WigglePoint& pt : trace) line << QPoint(pt.x, pt.y);
    p.setPen(QPen(QColor(kWiggleTraceColour.r, kWiggleTraceColour.g, kWiggleTraceColour.b), 0));
    p.drawPolyline(line);
    p.end();
    showing_ = Showing::kWiggle;
    RepaintAll();
}

std::vector<std::uint8_t> CEchogramWnd::TextMask(std::string_view text, bool bold, int maxHeight,
                                                 int& width, int& height) const {
    const QFont font = AnnotationFont(bold);
    const QFontMetrics metrics(font);
    const QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    const int cell = metrics.height();
    const int length = std::clamp(metrics.horizontalAdvance(s), 0, std::max(maxHeight, 0));
    width = cell;
    height = length;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width) * height, 0);
    if (length == 0 || cell <= 0) return mask;
    QImage upright(length, cell, QImage::Format_Grayscale8);
    upright.fill(0);
    QPainter p(&upright);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(0, metrics.ascent(), s);
    p.end();
    // Turned clockwise: the text's top goes to the right, its start to the top.
    for (int my = 0; my < height; ++my) {
        for (int mx = 0; mx < width; ++mx) {
            const uchar v = upright.constScanLine(cell - 1 - mx)[my];
            mask[static_cast<std::size_t>(my) * width + mx] = v > 127 ? 1 : 0;
        }
    }
    return mask;
}

void CEchogramWnd::Annotate(std::string_view text) {
    history_.Annotate(text);
    if (raster_.IsEmpty() || text.empty() || held_) return;
    if (annotationMethod_ == AnnotationMethod::kStrip) {
        AnnotateStrip(text);
    } else {
        AnnotateOverlay(text);
    }
}

void CEchogramWnd::AnnotateOverlay(std::string_view text, int fromRight) {
    AnnotationPlacement place =
        PlaceAnnotation(AnnotationMethod::kOverlay, raster_.Width(), annotationColour_);
    place.originX -= fromRight;
    // White text (Blue, or Gray inverted) on the usual white cell would be
    // invisible: it gets a black cell instead.
    if (place.textColour == place.backgroundColour) place.backgroundColour = kBlack;
    int w = 0;
    int h = 0;
    const std::vector<std::uint8_t> mask =
        TextMask(text, place.fontWeight >= 700, raster_.Height() - place.originY, w, h);
    // Glyphs lie left of the origin, running down from it; the text shows
    // with the next ping, like any change to the raster.
    raster_.StampMask(place.originX - w, place.originY, w, h, mask,
                      NearestPaletteIndex(palette_, place.textColour),
                      NearestPaletteIndex(palette_, place.backgroundColour));
    InvalidateColourImage();
}

void CEchogramWnd::AnnotateStrip(std::string_view text) {
    const AnnotationPlacement place =
        PlaceAnnotation(AnnotationMethod::kStrip, raster_.Width(), annotationColour_);
    const int height = raster_.Height();
    std::vector<std::uint8_t> strip(static_cast<std::size_t>(kAnnotationStripWidth) * height,
                                    place.stripFillIndex);
    int w = 0;
    int h = 0;
    const std::vector<std::uint8_t> mask =
        TextMask(text, place.fontWeight >= 700, height - place.originY, w, h);
    const std::uint8_t ink = NearestPaletteIndex(palette_, place.textColour);
    for (int my = 0; my < h; ++my) {
        for (int mx = 0; mx < w; ++mx) {
            const int x = place.originX - w + mx;
            const int y = place.originY + my;
            if (x < 0 || x >= kAnnotationStripWidth || y >= height) continue;
            if (mask[static_cast<std::size_t>(my) * w + mx] != 0) {
                strip[static_cast<std::size_t>(y) * kAnnotationStripWidth + x] = ink;
            }
        }
    }
    raster_.AddAnnotationStrip(strip);
    InvalidateColourImage();
    // The strip moved the echogram: show it now rather than at the next ping.
    showing_ = Showing::kRaster;
    RepaintAll();
}

void CEchogramWnd::Redraw() {
    if (raster_.IsEmpty()) return;
    const std::uint64_t end = ShownEndSerial();
    RedrawFromHistory(history_, end, window_, raster_);
    // Annotations come back as overlay text at their ping (a strip's own
    // columns are not kept in the history).
    for (const HistoryAnnotation& a : history_.Annotations()) {
        if (a.serial >= end || end - a.serial > static_cast<std::uint64_t>(raster_.Width())) {
            continue;
        }
        AnnotateOverlay(a.text, static_cast<int>(end - 1 - a.serial));
    }
    InvalidateColourImage();
    if (showing_ == Showing::kBackground && end > history_.FirstSerial()) {
        showing_ = Showing::kRaster;
    }
    RepaintAll();
}

void CEchogramWnd::SetDepthWindow(DepthWindow window) {
    if (window == window_) return;
    window_ = window;
    Redraw();
}

void CEchogramWnd::Hold() {
    if (held_) return;
    held_ = true;
    heldEnd_ = history_.EndSerial();
    emit HeldChanged(true);
}

void CEchogramWnd::ScrollBack(int pings) {
    const std::uint64_t first = history_.FirstSerial();
    const std::uint64_t end = history_.EndSerial();
    // The view cannot start before the oldest ping held, nor pass the newest.
    const std::uint64_t oldestEnd =
        std::min(end, first + static_cast<std::uint64_t>(std::max(raster_.Width(), 1)));
    const auto current = static_cast<std::int64_t>(ShownEndSerial());
    const std::int64_t wanted = std::clamp<std::int64_t>(
        current - pings, static_cast<std::int64_t>(oldestEnd), static_cast<std::int64_t>(end));
    held_ = true;
    heldEnd_ = static_cast<std::uint64_t>(wanted);
    Redraw();
    emit HeldChanged(true);
}

void CEchogramWnd::ReturnToLive() {
    if (!held_) return;
    held_ = false;
    Redraw();
    emit HeldChanged(false);
}

bool CEchogramWnd::SerialAtColumn(int x, std::uint64_t& serial) const {
    if (x < 0 || x >= raster_.Width()) return false;
    const std::uint64_t end = ShownEndSerial();
    const auto back = static_cast<std::uint64_t>(raster_.Width() - 1 - x);
    if (back >= end) return false;
    serial = end - 1 - back;
    return history_.Holds(serial);
}

void CEchogramWnd::ApplyPalette(const PaletteChoice& choice) {
    choice_ = choice;
    palette_ = BuildEchogramPalette(choice);
    const auto argb = ArgbColourTable(palette_);
    colourTable_ = QList<QRgb>(argb.begin(), argb.end());
    annotationColour_ = AnnotationTextColour(choice.paletteIndex, choice.invert);
    InvalidateColourImage();
    RepaintAllNow();
}

void CEchogramWnd::SetBackgroundColour(QColor colour) {
    background_ = colour;
    RefreshDisplay();
}

void CEchogramWnd::RefreshDisplay() {
    RepaintAllNow();
}

void CEchogramWnd::ClearDisplay() {
    if (!wiggle_.isNull()) wiggle_.fill(background_);
    showing_ = Showing::kBackground;
    RepaintAllNow();
}

QMenu* CEchogramWnd::DisplayMenu() {
    if (menu_) return menu_;
    menu_ = new QMenu(this);
    auto add = [this](int id, const char* text) {
        QAction* a = menu_->addAction(QString::fromLatin1(text));
        a->setData(id);
    };
    add(kCmdRasterView, "&Raster View");
    add(kCmdWiggleTrace, "&Wiggle Trace");
    menu_->addSeparator();
    add(kCmdEnableGuiZoom, "Enable &GUI Zoom");
    menu_->addSeparator();
    add(kCmdNormalNoZoom, "&Normal (No Zoom)");
    add(kCmdBottomZoom, "&Bottom Zoom");
    add(kCmdBottomLockZoom, "Bottom &Lock Zoom");
    add(kCmdMarkerZoom, "&Marker Zoom");
    connect(menu_, &QMenu::triggered, this,
            [this](QAction* a) { emit DisplayCommand(a->data().toInt()); });
    connect(menu_, &QMenu::aboutToShow, this, [this] { emit DisplayMenuAboutToShow(menu_); });
    return menu_;
}

void CEchogramWnd::paintEvent(QPaintEvent* event) {
    ++paintCount_;
    QPainter p(this);
    const QRect all = rect();
    if (showing_ == Showing::kWiggle && !wiggle_.isNull()) {
        p.drawImage(0, 0, wiggle_);
    } else if (showing_ == Showing::kRaster && !raster_.IsEmpty()) {
        SyncColourImage();
        // The window shows the raster as it was `lag` columns ago (the newer
        // columns scroll in with the next frame), so what is painted now
        // must match that picture: the raster shifted right by `lag`.
        std::uint64_t lag = raster_.ColumnsAdded() - shownColumns_;
        if (lag >= static_cast<std::uint64_t>(raster_.Width())) {
            // That picture is overwritten already: show the raster as it is
            // and have the next frame paint the whole window.
            shownColumns_ = raster_.ColumnsAdded();
            lag = 0;
            if (!event->region().contains(all)) wholeDirty_ = true;
        }
        const int shift = static_cast<int>(lag);
        const QRect wanted = event->rect();
        // The raster is a ring of columns: its two pieces side by side make
        // the display order, oldest at the left.
        for (const EchogramRaster::Segment& s : raster_.DisplaySegments()) {
            const QRect dest = QRect(s.destX + shift, 0, s.width, raster_.Height()) & wanted;
            if (dest.isEmpty()) continue;
            p.drawImage(dest.topLeft(), colourImage_,
                        dest.translated(s.sourceX - s.destX - shift, 0));
        }
        if (shift > 0) p.fillRect(QRect(0, 0, shift, raster_.Height()) & wanted, background_);
        if (raster_.Width() < all.width() || raster_.Height() < all.height()) {
            p.fillRect(QRect(raster_.Width(), 0, all.width() - raster_.Width(), all.height()),
                       background_);
            p.fillRect(QRect(0, raster_.Height(), all.width(), all.height() - raster_.Height()),
                       background_);
        }
    } else {
        p.fillRect(all, background_);
    }
}

void CEchogramWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The picture is drawn again at the new size from the history.
    raster_.Resize(width(), height());
    InvalidateColourImage();
    column_.assign(static_cast<std::size_t>(std::max(height(), 0)), 0);
    if (width() > 0 && height() > 0) {
        wiggle_ = QImage(width(), height(), QImage::Format_RGB32);
        wiggle_.fill(background_);
    } else {
        wiggle_ = QImage();
    }
    ApplyPalette(choice_);
    Redraw();
    RefreshDisplay();
}

void CEchogramWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit MouseDepthAt(event->position().toPoint());
    } else if (event->button() == Qt::RightButton) {
        DisplayMenu()->popup(event->globalPosition().toPoint());
    }
    QWidget::mousePressEvent(event);
}

void CEchogramWnd::mouseMoveEvent(QMouseEvent* event) {
    // Only a drag with the left button alone, no keys held, reads the depth.
    if (event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) {
        emit MouseDepthAt(event->position().toPoint());
    }
    emit PointerAt(event->position().toPoint());
    QWidget::mouseMoveEvent(event);
}

void CEchogramWnd::wheelEvent(QWheelEvent* event) {
    // A notch of the wheel (or its sideways tilt) moves a tenth of the
    // window; turning it back past the newest ping stays live.
    const QPoint delta = event->angleDelta();
    const int notches = (delta.y() != 0 ? delta.y() : delta.x()) / 120;
    if (notches == 0) return;
    if (notches < 0 && !held_) return;
    ScrollBack(notches * ScrollStep());
    if (notches < 0 && heldEnd_ == history_.EndSerial()) ReturnToLive();
    event->accept();
}

void CEchogramWnd::keyPressEvent(QKeyEvent* event) {
    // Left looks further back, Right comes forward (and back to live at the
    // newest ping), Home goes to the oldest ping kept, End returns to live.
    switch (event->key()) {
        case Qt::Key_Left:
            ScrollBack(ScrollStep());
            break;
        case Qt::Key_Right:
            if (!held_) break;
            ScrollBack(-ScrollStep());
            if (heldEnd_ == history_.EndSerial()) ReturnToLive();
            break;
        case Qt::Key_Home:
            ScrollBack(static_cast<int>(std::min<std::uint64_t>(history_.Size(), 1u << 30)));
            break;
        case Qt::Key_End:
            ReturnToLive();
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

}  // namespace kavrel

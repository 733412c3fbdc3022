/*
 * Keeps a scale's length, start and span in step: each setter recomputes pixels per unit and the
 * tick step, which Ticks turns into positions and labels. The zoom band is held in pixels and
 * converted to values or percentages on request. Press picks the handle to drag, Move shifts it
 * within limits, and Release or Leave report when the drag is over.
 */
#include "core/display/scale_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/display/nice_step.h"

namespace kavrel {
namespace {

// trunc(v) as an int, saturating rather than overflowing on absurd values.
int TruncToInt(double v) {
    // NaN maps to 0, and values beyond int's range give its limits.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(v);
}

bool InHandle(int pos, int handlePos) {
    return pos >= handlePos - ScaleModel::kHandleHalfHeight &&
           pos < handlePos + ScaleModel::kHandleHalfHeight;
}

}  // namespace

void ScaleModel::SetLength(int lengthPx) {
    length_ = std::max(lengthPx, 0);
    Recalculate();
}

void ScaleModel::SetSpan(double span) {
    span_ = span;
    Recalculate();
}

void ScaleModel::SetStart(double start) {
    start_ = start;
    Recalculate();
}

void ScaleModel::Recalculate() {
    // For example, length 500, span 100 and start 0 give 5 pixels a unit and a step of 10.
    const bool usable = std::isfinite(span_) && span_ > 0 && std::isfinite(start_);
    pixelsPerUnit_ = usable ? length_ / span_ : 0;
    tickStep_ = usable ? NiceStep(start_, start_ + span_) : 0;
}

std::vector<ScaleTick> ScaleModel::Ticks() const {
    std::vector<ScaleTick> ticks;
    if (tickStep_ <= 0 || !std::isfinite(tickStep_) || pixelsPerUnit_ <= 0) return ticks;
    const int count = TruncToInt(span_ / tickStep_) + 1;
    const int digits = std::clamp(precision_, 0, 17);
    int previous = 0;
    for (int i = 0; i < count; ++i) {
        ScaleTick t;
        // With that example there are 11 ticks, at pixels 0, 50, ..., 500.
        t.position = TruncToInt(i * tickStep_ * pixelsPerUnit_);
        // The halving rounds toward the tick: positions 0 and 33 give a minor tick at 17. The
        // first tick's minor position is its own position.
        t.minorPosition = t.position - (t.position - previous) / 2;
        previous = t.position;
        char text[64];
        std::snprintf(text, sizeof text, "%.*f", digits,
                      (i * tickStep_ + start_) * valueMultiplier_);
        t.label = text;
        ticks.push_back(std::move(t));
    }
    return ticks;
}

ScaleNotice ScaleModel::SetBand(bool enable, int topPx, int bottomPx) {
    bandEnabled_ = enable;
    bandTopPx_ = topPx;
    bandBottomPx_ = bottomPx;
    return enable ? ScaleNotice::kModifyZoom : ScaleNotice::kNone;
}

double ScaleModel::GetBandTopValue() const {
    // This is an offset only, since start is not added. At 5 pixels a unit, pixel 100 reads 20.
    return pixelsPerUnit_ > 0 ? bandTopPx_ / pixelsPerUnit_ : 0;
}

double ScaleModel::GetBandBottomValue() const {
    return pixelsPerUnit_ > 0 ? bandBottomPx_ / pixelsPerUnit_ : 0;
}

void ScaleModel::SetBandTopValue(double v) {
    bandTopPx_ = TruncToInt(v * pixelsPerUnit_);
}

int ScaleModel::SetBandBottomValue(double v) {
    bandBottomPx_ = TruncToInt(v * pixelsPerUnit_);
    return bandBottomPx_;
}

int ScaleModel::GetBandTopPercent() const {
    // For example, 50 of 333 pixels gives 15.
    return length_ > 0 ? MulDivRound(bandTopPx_, 100, length_) : 0;
}

int ScaleModel::GetBandBottomPercent() const {
    return length_ > 0 ? MulDivRound(bandBottomPx_, 100, length_) : 0;
}

ScaleHandle ScaleModel::DraggableHandleAt(int pos) const {
    if (!bandEnabled_) return ScaleHandle::kNone;
    // Top is tested first, so where the two bars overlap the top handle wins.
    if (topHandleEnabled_ && InHandle(pos, bandTopPx_)) return ScaleHandle::kTop;
    if (InHandle(pos, bandBottomPx_)) return ScaleHandle::kBottom;
    return ScaleHandle::kNone;
}

void ScaleModel::Press(int pos) {
    // A press away from both handles clears any drag.
    switch (DraggableHandleAt(pos)) {
        case ScaleHandle::kTop:
            dragState_ = 1;
            break;
        case ScaleHandle::kBottom:
            dragState_ = 2;
            break;
        case ScaleHandle::kNone:
            dragState_ = 0;
            break;
    }
}

ScaleNotice ScaleModel::Move(int pos, bool leftButtonDown) {
    if (!bandEnabled_) return ScaleNotice::kNone;
    // A move with the button up ends the drag quietly, so a later Release reports nothing.
    if (!leftButtonDown) {
        dragState_ = 0;
        return ScaleNotice::kNone;
    }
    if (dragState_ == 0) return ScaleNotice::kNone;
    // A grabbed mouse keeps reporting positions beyond the scale's ends; the
    // handles stay on the scale.
    int y = std::clamp(pos, 0, std::max(length_ - 1, 0));
    if (dragState_ == 1) {
        // For example, with the bottom at 100 and the pointer at 95, the top stops at 85. With the
        // bottom under 15 the top goes to 0 and the band is narrower than the minimum.
        if (bandBottomPx_ - y < kMinimumBandPx) y = std::max(bandBottomPx_ - kMinimumBandPx, 0);
        bandTopPx_ = y;
    } else {
        if (y - bandTopPx_ < kMinimumBandPx) y = std::min(bandTopPx_ + kMinimumBandPx, length_);
        bandBottomPx_ = y;
    }
    return ScaleNotice::kModifyZoom;
}

ScaleNotice ScaleModel::Release() {
    const bool wasDragging = dragState_ != 0;
    dragState_ = 0;
    return wasDragging && bandEnabled_ ? ScaleNotice::kFinalZoom : ScaleNotice::kNone;
}

// Leaving keeps dragState_, so the following Release reports kFinalZoom again.
ScaleNotice ScaleModel::Leave() {
    // The drag itself goes on until the button is released.
    return dragState_ != 0 && bandEnabled_ ? ScaleNotice::kFinalZoom : ScaleNotice::kNone;
}

}  // namespace kavrel

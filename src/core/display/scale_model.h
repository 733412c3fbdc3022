#pragma once
// The depth scale beside an echogram: which value sits at which pixel, where
// the labelled ticks go and what they read, and the zoom band with its two
// draggable handles. It knows nothing about sonar; it maps values to pixels
// along its length (the height of a vertical scale). The widget paints what
// this computes and forwards the mouse to Press/Move/Release/Leave, posting
// the zoom notices they return to its parent.

#include <string>
#include <vector>

namespace kavrel {

// What a band change asks the parent to do.
enum class ScaleNotice {
    kNone,
    kModifyZoom,  // the band moved: follow it now
    kFinalZoom,   // the drag is over: commit the band
};

enum class ScaleHandle { kNone, kTop, kBottom };

struct ScaleTick {
    int position = 0;       // pixels from the top edge
    int minorPosition = 0;  // half-way back to the previous labelled tick
    std::string label;
};

class ScaleModel {
public:
    static constexpr int kMajorTickLength = 8;
    static constexpr int kMinorTickLength = 4;
    static constexpr int kHandleHalfHeight = 5;
    // Handles never come closer together than this.
    static constexpr int kMinimumBandPx = 15;
    static constexpr const char* kDefaultUnitsLabel = "Units";

    // Length in pixels (client height of a vertical scale).
    void SetLength(int lengthPx);
    void SetSpan(double span);
    void SetStart(double start);
    int Length() const { return length_; }
    double Start() const { return start_; }
    double Span() const { return span_; }
    // Length / span; 0 while the span is not a positive finite number, so
    // that a zero span shows no ticks rather than dividing by zero.
    double PixelsPerUnit() const { return pixelsPerUnit_; }
    double TickStep() const { return tickStep_; }

    void SetValueMultiplier(double k) { valueMultiplier_ = k; }
    void SetPrecision(int digits) { precision_ = digits; }
    void SetUnitsLabel(std::string label) { unitsLabel_ = std::move(label); }
    void SetMinorTicks(bool on) { minorTicks_ = on; }
    double ValueMultiplier() const { return valueMultiplier_; }
    int Precision() const { return precision_; }
    const std::string& UnitsLabel() const { return unitsLabel_; }
    bool MinorTicks() const { return minorTicks_; }

    // Labelled ticks from the top: trunc(span / step) + 1 of them, each
    // reading (i x step + start) x multiplier with Precision() decimals.
    std::vector<ScaleTick> Ticks() const;

    // Band. SetBand reports kModifyZoom when the band is enabled.
    ScaleNotice SetBand(bool enable, int topPx, int bottomPx);
    void EnableTopHandle(bool enabled) { topHandleEnabled_ = enabled; }
    bool BandEnabled() const { return bandEnabled_; }
    bool TopHandleEnabled() const { return topHandleEnabled_; }
    int BandTopPx() const { return bandTopPx_; }
    int BandBottomPx() const { return bandBottomPx_; }

    // Band edges as offsets from Start() in scale units (0 while there is no
    // scale to measure against).
    double GetBandTopValue() const;
    double GetBandBottomValue() const;
    void SetBandTopValue(double v);
    int SetBandBottomValue(double v);
    // Band edges in whole percent of the length (rounded to nearest).
    int GetBandTopPercent() const;
    int GetBandBottomPercent() const;

    // The handle that can be dragged at this position along the scale (for
    // the hand cursor); each handle is a 10-pixel bar centred on its position
    // across the full width, and the top one only counts while enabled.
    ScaleHandle DraggableHandleAt(int pos) const;

    // Mouse, positions along the scale in pixels.
    void Press(int pos);
    ScaleNotice Move(int pos, bool leftButtonDown);
    ScaleNotice Release();
    ScaleNotice Leave();
    // 0 none, 1 dragging the top handle, 2 dragging the bottom handle.
    int DragState() const { return dragState_; }

private:
    void Recalculate();

    int length_ = 0;
    double start_ = 0;
    double span_ = 100;
    double pixelsPerUnit_ = 0;
    double tickStep_ = 0;
    double valueMultiplier_ = 1.0;
    int precision_ = 1;
    std::string unitsLabel_ = kDefaultUnitsLabel;
    bool minorTicks_ = true;
    bool bandEnabled_ = false;
    bool topHandleEnabled_ = true;
    int bandTopPx_ = -1;
    int bandBottomPx_ = -1;
    int dragState_ = 0;
};

}  // namespace kavrel

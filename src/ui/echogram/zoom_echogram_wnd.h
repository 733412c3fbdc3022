#pragma once
// The zoom echogram: an echogram window that shows a band of each ping over
// its full height. The band is given in whole percent of the full
// 1600-sample ping; 0..100 shows zoomed pings whole.

#include "ui/echogram/echogram_wnd.h"

namespace kavrel {

class CZoomEchogramWnd : public CEchogramWnd {
    Q_OBJECT

public:
    explicit CZoomEchogramWnd(QWidget* parent = nullptr);

    void SetZoomBand(int startPercent, int endPercent);
    int BandStartSample() const { return BandRenderer().BandStartSample(); }
    int BandEndSample() const { return BandRenderer().BandEndSample(); }

private:
    const ColumnRenderer& BandRenderer() const { return Raster().Renderer(); }
};

}  // namespace kavrel

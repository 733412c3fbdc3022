/*
 * Sets the band on the renderer; a new window starts at 0..100, which shows zoomed pings whole.
 */
#include "ui/echogram/zoom_echogram_wnd.h"

namespace kavrel {

CZoomEchogramWnd::CZoomEchogramWnd(QWidget* parent) : CEchogramWnd(parent) {
    SetZoomBand(0, 100);
}

void CZoomEchogramWnd::SetZoomBand(int startPercent, int endPercent) {
    Renderer().SetZoomBand(startPercent, endPercent);
}

}  // namespace kavrel

/*
 * The parts of WidgetHost built only on its virtual operations, so they work for whatever
 * implements them.
 */
#include "widgets/Widget.h"

namespace korv {

bool WidgetHost::RepaintOnNewKey(std::wstring_view key) {
    // A hidden body leaves the old key in place, so the first tick after it shows again still
    // finds a difference and repaints.
    if (key == DisplayKey() || !BodyVisible()) return false;
    SetDisplayKey(key);
    const RECT body = BodyRect();
    Invalidate(&body, false);
    return true;
}

void WidgetHost::TrackMouseLeave() {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Window(), 0};
    // The request is used up by one leave message and has to be made again afterwards.
    if (track.hwndTrack) TrackMouseEvent(&track);
}

void WidgetHost::SetAccChildRect(acc::AccChild& child, const RECT& rect, const RECT& clip) const {
    RECT r{};
    child.offScreen = !IntersectRect(&r, &rect, &clip);
    // IntersectRect empties r when nothing overlaps, so the full rectangle is put back.
    if (child.offScreen) r = rect;
    if (const HWND window = Window()) {
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        ClientToScreen(window, &corners[0]);
        ClientToScreen(window, &corners[1]);
        r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    child.bounds = r;
}

}  // namespace korv

#include "widgets/Widget.h"

namespace korv {

bool WidgetHost::RepaintOnNewKey(std::wstring_view key) {
    if (key == DisplayKey() || !BodyVisible()) return false;
    SetDisplayKey(key);
    const RECT body = BodyRect();
    Invalidate(&body, false);
    return true;
}

void WidgetHost::TrackMouseLeave() {
    TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Window(), 0};
    if (track.hwndTrack) TrackMouseEvent(&track);
}

}  // namespace korv

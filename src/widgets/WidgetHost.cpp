#include "widgets/Widget.h"

namespace korv {

bool WidgetHost::RepaintOnNewKey(std::wstring_view key) {
    if (key == DisplayKey() || !BodyVisible()) return false;
    SetDisplayKey(key);
    const RECT body = BodyRect();
    Invalidate(&body, false);
    return true;
}

}  // namespace korv

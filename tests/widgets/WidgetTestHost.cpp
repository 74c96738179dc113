#include "widgets/WidgetTestHost.h"

#include "fw/Dpi.h"

namespace widgettest {

int TestWidgetHost::Scale(int px) const { return fw::ScaleForDpi(px, dpi); }

HFONT TestWidgetHost::AreaFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

void TestWidgetHost::Invalidate(const RECT* r, bool) { invalidated.push_back(r ? *r : RECT{-1, -1, -1, -1}); }

}  // namespace widgettest

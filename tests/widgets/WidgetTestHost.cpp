/*
 * Gives widget tests their host's scaling, font and invalidation record, and a real window whose
 * client origin turns client rectangles into screen ones.
 */
#include "widgets/WidgetTestHost.h"

#include "fw/Dpi.h"

namespace widgettest {

int TestWidgetHost::Scale(int px) const { return fw::ScaleForDpi(px, dpi); }

HFONT TestWidgetHost::AreaFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// A null rectangle is recorded as four times -1, which keeps it apart from an empty one.
void TestWidgetHost::Invalidate(const RECT* r, bool) { invalidated.push_back(r ? *r : RECT{-1, -1, -1, -1}); }

ScreenWindow::ScreenWindow(TestWidgetHost& host, int width, int height)
    : m_host(host),
      m_window(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"", WS_POPUP, 70, 40, width, height, nullptr, nullptr,
                               nullptr, nullptr)) {
    host.window = m_window;
    if (m_window) ClientToScreen(m_window, &m_origin);
}

ScreenWindow::~ScreenWindow() {
    // Cleared first, so the host does not hand out a destroyed handle.
    m_host.window = nullptr;
    if (m_window) DestroyWindow(m_window);
}

RECT ScreenWindow::OnScreen(RECT client) const {
    OffsetRect(&client, m_origin.x, m_origin.y);
    return client;
}

}  // namespace widgettest

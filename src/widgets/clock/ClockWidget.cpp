/*
 * Draws the time and the optional date from texts read anew at each paint, in rectangles worked
 * out from the body alone. The tick draws nothing itself: it hands the host a key made of both
 * texts, and the host repaints when that key is new.
 */
#include "widgets/clock/ClockWidget.h"

#include "areahost/AreaMessages.h"
#include "fw/Dpi.h"
#include "widgets/WidgetDraw.h"
#include "widgets/clock/ClockText.h"

#include <algorithm>
#include <cwchar>

namespace korv {

namespace {

constexpr int kInsetX = 6;
constexpr int kInsetY = 4;
constexpr int kDateBandMin = 14;
constexpr int kDateBandPercent = 28;
// A body lower than this inside its inset shows nothing.
constexpr int kSmallestBody = 8;

}  // namespace

ClockLayout ClockLayoutOf(const RECT& body, UINT dpi, bool withDate) {
    ClockLayout layout;
    RECT& r = layout.inner;
    r = body;
    InflateRect(&r, -fw::ScaleForDpi(kInsetX, dpi), -fw::ScaleForDpi(kInsetY, dpi));
    layout.time = r;
    if (!withDate) return layout;
    // A body lower than twice the inset leaves the rectangle inverted; its height then counts as 0
    // and the band is empty.
    const int height = std::max<int>(0, r.bottom - r.top);
    // Never above the inset rectangle, however low the body.
    const int band = std::min(height, std::max(fw::ScaleForDpi(kDateBandMin, dpi), height * kDateBandPercent / 100));
    // With 100 pixels inside the inset at 96 DPI the band takes 28 and the time 72; with 40
    // pixels, 28 percent is 11 and the minimum of 14 wins.
    layout.date = RECT{r.left, r.bottom - band, r.right, r.bottom};
    layout.time.bottom = r.bottom - band;
    return layout;
}

void ClockWidget::Paint(HDC dc, const RECT& body, const WidgetColors& colors) {
    PaintClockWidget(dc, body, colors.text);
}

void ClockWidget::PaintClockWidget(HDC dc, const RECT& body, COLORREF text) {
    const AreaCfg& area = m_host.Record();
    const ClockLayout layout = ClockLayoutOf(body, m_host.Dpi(), area.clockDate);
    if (layout.inner.bottom - layout.inner.top < kSmallestBody) return;
    DrawFittedText(dc, ReadClockText(area, false).View(), layout.time, text, FW_SEMIBOLD);
    if (area.clockDate) DrawFittedText(dc, ReadClockText(area, true).View(), layout.date, text, FW_NORMAL);
}

bool ClockWidget::OnTimer(UINT_PTR id) {
    if (id != area::kTimerClock) return false;
    const AreaCfg& area = m_host.Record();
    // The date is part of the key whether it shows or not: the settings may turn it on.
    const ClockText time = ReadClockText(area, false);
    const ClockText date = ReadClockText(area, true);
    // Holds two full buffers; the key goes by its length and gets no closing zero.
    wchar_t key[2 * ClockText::kCapacity];
    std::wmemcpy(key, time.chars, static_cast<size_t>(time.length));
    std::wmemcpy(key + time.length, date.chars, static_cast<size_t>(date.length));
    m_host.RepaintOnNewKey(std::wstring_view(key, static_cast<size_t>(time.length + date.length)));
    return true;
}

}  // namespace korv

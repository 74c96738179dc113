// The widget of a clock area: the time as large as the body allows and,
// with `clockDate`, the long date in a band below it. Its tick (timer 81,
// armed by the host) repaints only when the time or the date text changed:
// once a second with seconds shown, once a minute without.
#pragma once

#include "widgets/Widget.h"

namespace korv {

// Where a clock body's texts go: the body less its inset, the date band at
// the bottom of it (empty without the date), the time above the band.
struct ClockLayout {
    RECT inner{};
    RECT time{};
    RECT date{};
};

ClockLayout ClockLayoutOf(const RECT& body, UINT dpi, bool withDate);

class ClockWidget final : public Widget {
public:
    explicit ClockWidget(WidgetHost& host) : m_host(host) {}

    void Paint(HDC dc, const RECT& body, const WidgetColors& colors) override;
    bool OnTimer(UINT_PTR id) override;

    void PaintClockWidget(HDC dc, const RECT& body, COLORREF text);

private:
    WidgetHost& m_host;
};

}  // namespace korv

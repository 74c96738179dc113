/*
 * Computes the rectangles of an area's frame from its client rectangle and flags. The title bar
 * height and the tab strip height are the base from which tabs, body and icon layer are stacked,
 * so a change to either moves them all. Nothing is stored; callers compute again after a change of
 * size, DPI or state.
 */
#include "area/AreaGeometry.h"

#include "fw/Dpi.h"

#include <algorithm>

namespace korv {

namespace {

int S(int px, UINT dpi) { return fw::ScaleForDpi(px, dpi); }

}  // namespace

int ScaledTitleBarHeight(UINT dpi) { return S(kTitleBarHeight, dpi); }

RECT TitleBarRect(const AreaFrame& f) {
    RECT r = f.client;
    const int h = ScaledTitleBarHeight(f.dpi);
    // The bar moves to the bottom only while content shows; rolled up it is placed from the top.
    if (f.titleAtBottom && f.showsContent) {
        r.top = r.bottom - h;
    } else {
        r.bottom = r.top + h;
    }
    return r;
}

int TitleButtonCount(bool rss) { return rss ? 6 : 5; }

// Slots count from the right: with the right edge at 300 and 96 dpi, slot 2 spans 216 to 244.
RECT TitleButtonRect(const AreaFrame& f, int slot) {
    if (slot == kSlotSearch && !f.rss) return RECT{};
    RECT r = TitleBarRect(f);
    const int w = S(kTitleButtonWidth, f.dpi);
    r.right -= w * slot;
    r.left = r.right - w;
    return r;
}

// A single tab needs no strip, and a rolled-up area shows none; the height is then 0.
int TabStripHeight(const AreaFrame& f) { return f.tabCount >= 2 && f.showsContent ? S(kTabStripHeight, f.dpi) : 0; }

std::vector<RECT> TabRects(const AreaFrame& f, const std::vector<int>& titleWidths) {
    std::vector<RECT> rects;
    const int strip = TabStripHeight(f);
    if (strip == 0) return rects;
    const int top = f.titleAtBottom ? f.client.top : f.client.top + ScaledTitleBarHeight(f.dpi);
    int x = f.client.left + S(4, f.dpi);
    for (const int textWidth : titleWidths) {
        const int w = textWidth + S(20, f.dpi);
        // With a client from 0 to 200 and two titles of 100 at 96 dpi, the first tab spans 4 to
        // 124. The second starts at 126 and is cut from 246 to 198.
        rects.push_back(RECT{x, top, std::min<int>(f.client.right - S(2, f.dpi), x + w), top + strip});
        x += w + S(2, f.dpi);
    }
    return rects;
}

RECT BodyRect(const AreaFrame& f) {
    RECT r = f.client;
    r.left += S(4, f.dpi);
    r.right -= S(4, f.dpi);
    const int strip = TabStripHeight(f);
    // For a 300 by 200 client with two tabs at 96 dpi the body runs from 28 to 174 here, and from
    // 54 to 196 with the title on top.
    if (f.titleAtBottom && f.showsContent) {
        r.top += S(4, f.dpi) + strip;
        r.bottom -= ScaledTitleBarHeight(f.dpi);
    } else {
        r.top += ScaledTitleBarHeight(f.dpi) + S(4, f.dpi) + strip;
        r.bottom -= S(4, f.dpi);
    }
    return r;
}

RECT IconLayerRect(const AreaFrame& f) {
    RECT r = BodyRect(f);
    // With tabs the layer widens to the full client and reaches up over the strip; its bottom
    // stays that of the body.
    if (TabStripHeight(f) > 0) {
        r.left = f.client.left;
        r.right = f.client.right;
        r.top = f.titleAtBottom ? f.client.top : f.client.top + ScaledTitleBarHeight(f.dpi);
    }
    return r;
}

RECT TitleTextRect(const AreaFrame& f) {
    RECT r = TitleBarRect(f);
    r.left += S(8, f.dpi);
    r.right -= S(kTitleButtonWidth, f.dpi) * TitleButtonCount(f.rss);
    return r;
}

// The spans must match the slots of TitleButtonRect, or clicks would miss the drawn buttons. With
// the bar's right edge at 300 and 96 dpi, x = 230 lies in 216 to 244 and gives OnTop.
TitleButton TitleButtonAt(const RECT& bar, POINT p, UINT dpi, bool rss) {
    if (!PtInRect(&bar, p)) return TitleButton::None;
    const int w = fw::ScaleForDpi(28, dpi);
    const auto span = [&](int from, int to) { return p.x >= bar.right - from * w && p.x < bar.right - to * w; };
    if (p.x >= bar.right - w) return TitleButton::RollUp;
    if (span(3, 2)) return TitleButton::OnTop;
    if (span(4, 3)) return TitleButton::AllConfigs;
    if (span(2, 1)) return TitleButton::Hide;
    if (span(5, 4)) return TitleButton::Settings;
    if (rss && span(6, 5)) return TitleButton::Search;
    return TitleButton::None;
}

}  // namespace korv

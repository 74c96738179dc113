// Hover texts: the regions rebuilt after every paint, the 600 ms rest delay
// and the hint popup next to the cursor.
#include "area/AreaWnd.h"

#include "area/AreaWidgetHost.h"
#include "area/CursorSeam.h"
#include "area/HoverTexts.h"
#include "core/Popups.h"

namespace {

constexpr UINT kHoverDelayMs = 600;
// Beside and below the cursor so the hint does not cover what it explains.
constexpr int kHintOffsetX = 12;
constexpr int kHintOffsetY = 22;

}  // namespace

void CAreaWnd::UpdateHoverText() {
    if (!Hwnd()) return;
    std::vector<HoverRegion> regions;
    for (korv::HoverTextRegion& r : korv::TitleBarHoverRegions(Frame(), m_cfg.allConfigs, m_cfg.rolledUp))
        regions.push_back(HoverRegion{r.rect, std::move(r.text)});
    const korv::Widget& widget = m_widgets->Widget();
    if (!RolledUpNow() && widget.UsesButtons()) {
        const std::vector<RECT>& rects = m_widgets->ButtonRects();
        const std::vector<int>& ids = m_widgets->ButtonIds();
        for (size_t i = 0; i < rects.size() && i < ids.size(); ++i) {
            std::wstring text = widget.ButtonHint(ids[i]);
            if (!text.empty()) regions.push_back(HoverRegion{rects[i], std::move(text)});
        }
        // Agenda parts and snippet rows join once their painters report them.
    }
    m_hoverRegions = std::move(regions);
}

void CAreaWnd::RestartHoverDelay() {
    const POINT p = korv::CursorScreenPos();
    if (p.x == m_lastCursor.x && p.y == m_lastCursor.y) return;
    m_lastCursor = p;
    HideTooltip();
    Arm(korv::area::kTimerHoverText, kHoverDelayMs);
}

void CAreaWnd::HideTooltip() {
    Disarm(korv::area::kTimerHoverText);
    if (m_hoverPopup) DestroyWindow(m_hoverPopup);
    m_hoverPopup = nullptr;
}

void CAreaWnd::ShowHoverTextAtCursor() {
    Disarm(korv::area::kTimerHoverText);
    if ((m_hoverPopup && IsWindow(m_hoverPopup)) || m_modal || m_pressed) return;
    const POINT screen = korv::CursorScreenPos();
    POINT p = screen;
    ScreenToClient(Hwnd(), &p);
    for (const HoverRegion& region : m_hoverRegions) {
        if (!PtInRect(&region.rect, p)) continue;
        m_hoverPopup = korv::ShowHint(region.text, screen.x + kHintOffsetX, screen.y + kHintOffsetY, false);
        return;
    }
}

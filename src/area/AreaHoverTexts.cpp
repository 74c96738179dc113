/*
 * Keeps a list of rectangles with hint texts for the area and shows the matching text in a popup
 * once the cursor has rested. Update rebuilds the list, RestartDelay drops the popup and arms the
 * timer, and ShowAtCursor ends the wait and looks the cursor up in the list. A hint can therefore
 * come only from the regions of the last Update.
 */
#include "area/AreaHoverTexts.h"

#include "area/AreaWidgetHost.h"
#include "area/AreaWnd.h"
#include "area/CursorSeam.h"
#include "areahost/AreaMessages.h"
#include "core/Popups.h"

namespace {

constexpr UINT kHoverDelayMs = 600;
// Beside and below the cursor so the hint does not cover what it explains.
constexpr int kHintOffsetX = 12;
constexpr int kHintOffsetY = 22;

}  // namespace

void AreaHoverTexts::Update() {
    if (!m_area.Hwnd()) return;
    const korv::AreaCfg& cfg = m_area.m_cfg;
    std::vector<korv::HoverTextRegion> regions =
        korv::TitleBarHoverRegions(m_area.Frame(), cfg.allConfigs, cfg.rolledUp);
    const korv::Widget& widget = m_area.m_widgets->Widget();
    if (!m_area.RolledUpNow() && m_area.UsesWidgetButtons()) {
        const std::vector<RECT>& rects = m_area.m_widgets->ButtonRects();
        const std::vector<int>& ids = m_area.m_widgets->ButtonIds();
        // The two lists run in parallel by index, so the shorter one bounds the walk.
        for (size_t i = 0; i < rects.size() && i < ids.size(); ++i) {
            std::wstring text = widget.ButtonHint(ids[i]);
            if (!text.empty()) regions.push_back(korv::HoverTextRegion{rects[i], std::move(text)});
        }
    }
    if (!m_area.RolledUpNow()) {
        // The parts the widget painted last: agenda entries and day labels.
        std::vector<korv::WidgetHint> hints;
        widget.AppendHints(hints);
        for (korv::WidgetHint& hint : hints)
            regions.push_back(korv::HoverTextRegion{hint.rect, std::move(hint.text)});
    }
    m_regions = std::move(regions);
}

void AreaHoverTexts::RestartDelay() {
    const POINT p = korv::CursorScreenPos();
    // Windows can send a mouse move without any movement, for instance when a window appears under
    // the cursor; without this test the popup could dismiss itself.
    if (p.x == m_lastCursor.x && p.y == m_lastCursor.y) return;
    m_lastCursor = p;
    Hide();
    m_area.Arm(korv::area::kTimerHoverText, kHoverDelayMs);
}

void AreaHoverTexts::Hide() {
    m_area.Disarm(korv::area::kTimerHoverText);
    if (m_popup) DestroyWindow(m_popup);
    m_popup = nullptr;
}

void AreaHoverTexts::ShowAtCursor() {
    m_area.Disarm(korv::area::kTimerHoverText);
    if ((m_popup && IsWindow(m_popup)) || m_area.m_modal || m_area.m_pressed) return;
    const POINT screen = korv::CursorScreenPos();
    POINT p = screen;
    ScreenToClient(m_area.Hwnd(), &p);
    // The first match wins, so where regions overlap the title bar goes before buttons, and
    // buttons before widget hints.
    for (const korv::HoverTextRegion& region : m_regions) {
        if (!PtInRect(&region.rect, p)) continue;
        m_popup = korv::ShowHint(region.text, screen.x + kHintOffsetX, screen.y + kHintOffsetY, false);
        return;
    }
}

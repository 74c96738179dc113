// The title bar with its glyph buttons and the tab strip below it.
#include "area/AreaWnd.h"

#include "area/AreaReveal.h"
#include "core/PaintHelpers.h"
#include "area/TitleGlyphs.h"
#include "fw/ClientDc.h"
#include "fw/SelectScope.h"

// Snapshot of the state that the layout functions work from. Painting and the button rectangles
// both use it, so what is drawn and what is clicked agree. Without a window the client rectangle
// keeps its initial value.
korv::AreaFrame CAreaWnd::Frame() const {
    korv::AreaFrame f;
    if (Hwnd()) GetClientRect(Hwnd(), &f.client);
    f.dpi = Dpi();
    // Asks for the present state and not m_cfg.rolledUp, which stays set while the area is open by
    // hover.
    f.showsContent = !RolledUpNow();
    f.titleAtBottom = m_reveal->IsExpandedUpward();
    f.tabCount = static_cast<int>(m_cfg.tabs.size());
    f.rss = m_cfg.kind == L"rss";
    return f;
}

int CAreaWnd::TitleBarHeight() const { return korv::ScaledTitleBarHeight(Dpi()); }
RECT CAreaWnd::TitleBarRect() const { return korv::TitleBarRect(Frame()); }
RECT CAreaWnd::HideButtonRect() const { return korv::TitleButtonRect(Frame(), korv::kSlotHide); }
RECT CAreaWnd::PinButtonRect() const { return korv::TitleButtonRect(Frame(), korv::kSlotPin); }
RECT CAreaWnd::AllConfigsButtonRect() const { return korv::TitleButtonRect(Frame(), korv::kSlotAllConfigs); }
RECT CAreaWnd::SettingsButtonRect() const { return korv::TitleButtonRect(Frame(), korv::kSlotSettings); }
RECT CAreaWnd::SearchButtonRect() const { return korv::TitleButtonRect(Frame(), korv::kSlotSearch); }
int CAreaWnd::TitleButtonCount() const { return korv::TitleButtonCount(m_cfg.kind == L"rss"); }
int CAreaWnd::TabStripHeight() const { return korv::TabStripHeight(Frame()); }

// Tab widths depend on the text, so the titles are measured in the title font, which has to be
// selected into the DC first. The result is empty without a window or when the strip has no
// height.
std::vector<RECT> CAreaWnd::TabRects() {
    const korv::AreaFrame f = Frame();
    if (!Hwnd() || korv::TabStripHeight(f) == 0) return {};
    fw::ClientDc dc(Hwnd());
    fw::SelectScope font(dc.Hdc(), CreateTitleFont());
    std::vector<int> widths;
    widths.reserve(m_cfg.tabs.size());
    for (const korv::AreaTab& tab : m_cfg.tabs) {
        SIZE size{};
        GetTextExtentPoint32W(dc.Hdc(), tab.title.c_str(), static_cast<int>(tab.title.size()), &size);
        widths.push_back(size.cx);
    }
    return korv::TabRects(f, widths);
}

// The font is rebuilt only when the DPI differs from that of the last attempt. It belongs to
// m_glyphFont, so callers must not delete it or keep it across a DPI change.
HFONT CAreaWnd::GlyphFont() {
    const UINT dpi = Dpi();
    if (m_glyphFontDpi != dpi) {
        // A missing face is remembered as a null font, so it is not asked again each paint.
        m_glyphFont = korv::CreateGlyphFont(dpi);
        m_glyphFontDpi = dpi;
    }
    return m_glyphFont.Get();
}

void CAreaWnd::PaintTitleBar(HDC dc, const korv::AreaPaintColors& c) {
    const korv::AreaFrame f = Frame();
    // Halfway between background and text colour, for switches that are off.
    const COLORREF dimmed = korv::AverageColor(c.titleLeft, c.titleText);
    const HFONT glyphs = GlyphFont();
    // A null glyph font is passed on as it is, so DrawTitleGlyph has to cope with one.
    auto glyph = [&](int slot, korv::TitleGlyph g, bool on) {
        korv::DrawTitleGlyph(dc, korv::TitleButtonRect(f, slot), g, on ? c.titleText : dimmed, glyphs, f.dpi);
    };
    glyph(korv::kSlotPin, m_cfg.onTop ? korv::TitleGlyph::Pinned : korv::TitleGlyph::Unpinned, m_cfg.onTop);
    glyph(korv::kSlotAllConfigs, korv::TitleGlyph::AllConfigs, m_cfg.allConfigs);
    glyph(korv::kSlotSettings, korv::TitleGlyph::Settings, true);
    glyph(korv::kSlotHide, korv::TitleGlyph::Hide, true);
    // Lit while the search is open, and while a filter it left is in force.
    if (f.rss) glyph(korv::kSlotSearch, korv::TitleGlyph::Search, IsFeedSearchOpen() || !FeedFilter().empty());

    RECT title = korv::TitleTextRect(f);
    korv::DrawTextIn(dc, m_cfg.title, title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX,
                     c.titleText);
    RECT roll = korv::TitleButtonRect(f, korv::kSlotRoll);
    // Shows the lasting state: an area open only by hover still has a plus, since clicking it then
    // keeps it open.
    const std::wstring rollGlyph = m_cfg.rolledUp ? L"+" : L"\u2013";
    korv::DrawTextIn(dc, rollGlyph, roll, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, c.titleText);
}

void CAreaWnd::PaintTabStrip(HDC dc, const korv::AreaPaintColors& c) {
    const std::vector<RECT> rects = TabRects();
    // Bounded by both lists, because TabRects may return nothing although there are tabs.
    for (size_t i = 0; i < rects.size() && i < m_cfg.tabs.size(); ++i) {
        RECT r = rects[i];
        // Tabs left without any width are skipped.
        if (r.right <= r.left) continue;
        const bool active = static_cast<int>(i) == m_cfg.activeTab;
        const COLORREF base = active ? c.titleLeft : c.bodyTop;
        korv::FillSolid(dc, r, korv::MulChannels(base, active ? 110 : 125, 100));
        // The accent line goes over the fill along the bottom edge, so it has to be drawn after
        // it.
        if (active) korv::FillSolid(dc, RECT{r.left, r.bottom - Scale(2), r.right, r.bottom}, c.accent);
        // Brightness with weights that add up to 1000, so the threshold of 140000 means 140 on a
        // scale of 255. A white base gives 255000 and gets dark text; a base of RGB(40, 40, 40)
        // gives 40000 and gets light text.
        const int luma = 299 * GetRValue(base) + 587 * GetGValue(base) + 114 * GetBValue(base);
        korv::DrawTextIn(dc, m_cfg.tabs[i].title, r,
                         DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
                         luma > 140000 ? RGB(20, 20, 20) : RGB(240, 242, 246));
    }
}

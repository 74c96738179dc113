// The paint pipeline: double buffering, the icon layer's two-pass paint,
// colour resolution, background, border, dock marks and the body dispatch.
#include "area/AreaWnd.h"

#include "area/AreaBackground.h"
#include "area/AreaWidgetHost.h"
#include "area/BackgroundImageCache.h"
#include "area/HighContrast.h"
#include "area/IconLayerWnd.h"
#include "core/PaintHelpers.h"
#include "core/Looks.h"
#include "fw/CompatibleDc.h"
#include "fw/MemoryDc.h"
#include "fw/PaintDc.h"
#include "fw/SelectScope.h"

#include <algorithm>

namespace {

// GetSysColor has the WINAPI calling convention, so on 32-bit x86 its address does not fit
// SystemColorFn; this wrapper does.
COLORREF SystemColor(int index) { return GetSysColor(index); }

}  // namespace

// Resolved anew for each paint, so a change of focus, drop hover, flash step or high contrast
// needs only a repaint. The border state goes on last because it overrides the border with the
// resolved accent.
korv::AreaPaintColors CAreaWnd::ResolveColors() const {
    const bool highContrast = korv::IsHighContrast();
    korv::AreaPaintColors c = korv::ResolveAreaColors(m_cfg.layout, m_cfg.color, highContrast, &SystemColor);
    korv::BorderState state;
    state.dropHover = IsDropHover();
    state.focused = HasFocus();
    state.flashStep = m_flashCounter;
    state.dpi = Dpi();
    korv::ApplyBorderState(c, state);
    return c;
}

RECT CAreaWnd::IconLayerRect() const { return korv::IconLayerRect(Frame()); }

void CAreaWnd::OnPaint() {
    // Declared before the paint DC and therefore destroyed after it: the hover text is updated
    // only once painting has ended.
    struct HoverTextAtEnd {
        CAreaWnd* self;
        ~HoverTextAtEnd() { self->UpdateHoverText(); }
    } atEnd{this};
    fw::PaintDc paint(Hwnd());
    RECT client{};
    GetClientRect(Hwnd(), &client);
    {
        // The inner scope ends the buffer before the icon layer is drawn.
        fw::MemoryDc buffer(paint.Hdc(), client);
        // Only what needs repainting is drawn; the window takes no more anyway.
        const RECT& dirty = paint.Dirty();
        IntersectClipRect(buffer.Hdc(), dirty.left, dirty.top, dirty.right, dirty.bottom);
        PaintArea(buffer.Hdc(), client, m_iconLayer ? PaintMode::UnderIconLayer : PaintMode::Normal);
    }
    // What the area repaints of its items, the layer draws again.
    if (m_iconLayer) PaintBuffered(&paint.Dirty());
}

// Draws the part of the icon layer that lies inside the client area. It does nothing without a
// layer or when the two do not overlap.
void CAreaWnd::PaintBuffered(const RECT* dirty) {
    if (!Hwnd() || !m_iconLayer) return;
    RECT client{};
    GetClientRect(Hwnd(), &client);
    const RECT layer = IconLayerRect();
    RECT target{};
    if (IsRectEmpty(&client) || !IntersectRect(&target, &layer, &client)) return;
    // Follows the same precedence as bodyTop in ResolveAreaColors: high contrast, then the custom
    // colour at 45 percent, then the look. Change both together, or the layer's background no
    // longer matches the body beneath it.
    COLORREF background = 0;
    if (korv::IsHighContrast()) {
        background = GetSysColor(COLOR_WINDOW);
    } else if (m_cfg.color != 0) {
        background = korv::ScaleColor(korv::ColorRefOf(m_cfg.color), 45);
    } else {
        background = korv::ColorRefOf(korv::LayoutOrDefault(m_cfg.layout).bodyBg);
    }
    m_iconLayer->Present(
        client, target, background, [this](HDC dc, const RECT& area) { PaintArea(dc, area, PaintMode::IconLayer); },
        dirty);
}

// Null means no picture to draw. The cache is tied to one path and replaced when the configured
// path changes; clearing the path or an empty size drops it.
HBITMAP CAreaWnd::GetBackgroundImage(int width, int height, COLORREF body, COLORREF text) {
    if (m_cfg.bgImage.empty() || width <= 0 || height <= 0) {
        m_background.reset();
        return nullptr;
    }
    if (!m_background || m_background->Path() != m_cfg.bgImage)
        m_background = std::make_unique<korv::BackgroundImageCache>(m_cfg.bgImage);
    return m_background->Scaled(width, height, body, text);
}

// The order counts: the picture covers the whole client area, title included, so the title
// background has to be painted after it. High contrast leaves the picture out to keep text
// readable.
void CAreaWnd::PaintBackground(HDC dc, const RECT& client, const korv::AreaPaintColors& c) {
    const RECT title = TitleBarRect();
    korv::PaintBodyBackground(dc, client, title, c, Dpi());
    if (!korv::IsHighContrast()) {
        if (HBITMAP image =
                GetBackgroundImage(client.right - client.left, client.bottom - client.top, c.bodyTop, c.bodyText)) {
            if (fw::CompatibleDc src(dc); src) {
                fw::SelectScope use(src.Hdc(), image);
                BitBlt(dc, client.left, client.top, client.right - client.left, client.bottom - client.top, src.Hdc(),
                       0, 0, SRCCOPY);
            }
        }
    }
    korv::PaintTitleBackground(dc, title, c);
}

void CAreaWnd::PaintBorderAndMarks(HDC dc, const RECT& client, const korv::AreaPaintColors& c) {
    korv::PaintBorder(dc, client, c.border, c.borderWidth);
    // The marks are small squares in the left corners, drawn over the border and cut to the client
    // area when it is smaller than a mark.
    const int mark = Scale(6);
    if (m_dockedAbove)
        korv::FillSolid(dc,
                        RECT{client.left, client.top, std::min<LONG>(client.right, client.left + mark),
                             std::min<LONG>(client.bottom, client.top + mark)},
                        c.accent);
    if (m_dockedBelow)
        korv::FillSolid(dc,
                        RECT{client.left, std::max<LONG>(client.top, client.bottom - mark),
                             std::min<LONG>(client.right, client.left + mark), client.bottom},
                        c.accent);
}

// One routine serves three modes. Normal draws everything; UnderIconLayer leaves the tab strip and
// items to the layer; IconLayer leaves out background, border and title, which the window has
// already drawn. A rolled-up area stops after its title.
void CAreaWnd::PaintArea(HDC dc, const RECT& client, PaintMode mode) {
    const korv::AreaPaintColors c = ResolveColors();
    if (mode != PaintMode::IconLayer) {
        PaintBackground(dc, client, c);
        PaintBorderAndMarks(dc, client, c);
    }
    fw::SelectScope font(dc, CreateTitleFont());
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColor = SetTextColor(dc, c.titleText);
    if (mode != PaintMode::IconLayer) PaintTitleBar(dc, c);
    if (!RolledUpNow()) {
        if (mode != PaintMode::UnderIconLayer) PaintTabStrip(dc, c);
        PaintBody(dc, c);
        // Without keyboard focus the index is -1, so no item is passed as focused.
        if (m_cfg.kind == L"items" && mode != PaintMode::UnderIconLayer)
            m_view.Paint(dc, ItemGeometry(), c, HasFocus() ? FocusedItemIndex() : -1);
    }
    // The DC belongs to the caller, so its text colour and background mode are put back.
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void CAreaWnd::PaintBody(HDC dc, const korv::AreaPaintColors& c) {
    if (m_cfg.kind == L"items") return;
    m_widgets->Widget().Paint(dc, BodyRect(), korv::WidgetColors{c.bodyText, c.bodyTop, c.accent});
}

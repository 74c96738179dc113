// Services that the area's own painter and the widget painters share: DPI and
// scaling, the title font, the row of widget buttons and the setup placeholder.
#include "area/AreaWnd.h"

#include "area/PaintHelpers.h"
#include "area/host/AreaCommandIds.h"
#include "core/Texts.h"
#include "fw/Dpi.h"
#include "fw/SelectScope.h"

#include <algorithm>

UINT CAreaWnd::Dpi() const { return fw::DpiOf(Hwnd()); }

int CAreaWnd::Scale(int px) const { return fw::ScaleForDpi(px, Dpi()); }

HFONT CAreaWnd::CreateTitleFont() {
    const UINT dpi = Dpi();
    if (m_titleFont && m_titleFontDpi == dpi) return m_titleFont.Get();
    m_titleFont.Reset();
    m_titleFontDpi = dpi;
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, dpi)) return nullptr;
    m_titleFont.Reset(CreateFontIndirectW(&metrics.lfMessageFont));
    return m_titleFont.Get();
}

void CAreaWnd::ClearWidgetButtons() {
    m_widgetButtonRects.clear();
    m_widgetButtonIds.clear();
}

void CAreaWnd::DrawWidgetButtons(HDC dc, const RECT& r, const std::vector<WidgetButton>& buttons, COLORREF base) {
    if (buttons.empty()) return;
    const int n = static_cast<int>(buttons.size());
    const int gap = Scale(6);
    const int w = (r.right - r.left - gap * (n - 1)) / n;
    for (int i = 0; i < n; ++i) {
        const WidgetButton& b = buttons[static_cast<size_t>(i)];
        const RECT br{r.left + (w + gap) * i, r.top, r.left + (w + gap) * i + w, r.bottom};
        const int registeredIndex = static_cast<int>(m_widgetButtonIds.size());
        COLORREF fill = b.color;
        if (!b.enabled) {
            fill = korv::AddToChannels(base, 14, 16, 20);
        } else if (registeredIndex == m_hoverWidgetButton) {
            fill = registeredIndex == m_pressedWidgetButton ? korv::MulChannels(b.color, 1, 2)
                                                            : korv::AddToChannels(b.color, 28, 28, 28);
        }
        fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, korv::MulChannels(fill, 1, 2)));
        fw::GdiObject<HBRUSH> brush(CreateSolidBrush(fill));
        {
            fw::SelectScope usePen(dc, pen.Get());
            fw::SelectScope useBrush(dc, brush.Get());
            RoundRect(dc, br.left, br.top, br.right, br.bottom, Scale(8), Scale(8));
        }
        RECT text = br;
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        korv::DrawTextIn(dc, b.label, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS,
                         b.enabled ? RGB(245, 247, 250) : RGB(110, 118, 130));
        SetBkMode(dc, oldMode);
        if (b.enabled) {
            m_widgetButtonRects.push_back(br);
            m_widgetButtonIds.push_back(b.command);
        }
    }
}

void CAreaWnd::DrawSetupPlaceholder(HDC dc, const RECT& rect, const std::wstring& message, COLORREF text,
                                    COLORREF base) {
    RECT r = rect;
    InflateRect(&r, -Scale(8), -Scale(4));
    const int buttonHeight = Scale(28);
    const int gap = Scale(10);
    RECT measure{r.left, 0, r.right, 0};
    korv::DrawTextIn(dc, message, measure, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT, text);
    const int textHeight = measure.bottom - measure.top;
    const int top = r.top + std::max(0, static_cast<int>(r.bottom - r.top - textHeight - gap - buttonHeight) / 2);
    RECT textRect{r.left, top, r.right, top + textHeight};
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    korv::DrawTextIn(dc, message, textRect, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX, text);
    SetBkMode(dc, oldMode);
    const int width = std::min<int>(r.right - r.left, Scale(140));
    const int left = r.left + (r.right - r.left - width) / 2;
    const RECT button{left, top + textHeight + gap, left + width, top + textHeight + gap + buttonHeight};
    DrawWidgetButtons(dc, button, {WidgetButton{korv::area::kSetupButton, korv::Tr(195), true, RGB(46, 128, 84)}}, base);
}

int CAreaWnd::DiskRowHeight() const { return Scale(m_cfg.diskThroughput || m_cfg.diskCapacity ? 62 : 28) + Scale(8); }

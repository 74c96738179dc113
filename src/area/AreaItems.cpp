// File items of an "items" area: metrics, grid placement, scrolling, lazy
// icons and the drawing of the grid or list.
#include "area/AreaWnd.h"

#include "area/ItemAge.h"
#include "area/ItemIcons.h"
#include "area/PaintHelpers.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/ClockSeam.h"
#include "fw/Dpi.h"
#include "fw/GdiObject.h"
#include "fw/SelectScope.h"
#include "fw/ShellIcon.h"

#include <algorithm>

namespace {

constexpr COLORREF kSelectionFill = RGB(66, 104, 160);
constexpr COLORREF kMissingGrey = RGB(150, 150, 150);
constexpr COLORREF kScrollThumb = RGB(120, 130, 150);

bool Intersects(const RECT& r, const RECT& body) { return r.bottom >= body.top && r.top <= body.bottom; }

}  // namespace

RECT CAreaWnd::BodyRect() const { return korv::BodyRect(Frame()); }

bool CAreaWnd::HasFocus() const { return Hwnd() && GetFocus() == Hwnd(); }

korv::CellMetrics CAreaWnd::Metrics(const RECT& body) const {
    return korv::CellMetricsFor(m_cfg.iconSize, m_cfg.listView && m_cfg.kind == L"items", body.right - body.left,
                                Dpi());
}

int CAreaWnd::CellHeight() const { return Metrics(BodyRect()).cellHeight; }
int CAreaWnd::CellWidth() const { return Metrics(BodyRect()).cellWidth; }
int CAreaWnd::IconPixelSize() const { return Metrics(BodyRect()).iconSize; }

int CAreaWnd::ColumnCount() const {
    const RECT body = BodyRect();
    return korv::ColumnCount(body.right - body.left, Metrics(body).cellWidth);
}

const korv::GridLayout& CAreaWnd::LayoutItems() {
    const RECT body = BodyRect();
    const korv::CellMetrics m = Metrics(body);
    const int columns = korv::ColumnCount(body.right - body.left, m.cellWidth);
    if (m_layout.dirty || m_layout.columns != columns || m_layout.cellWidth != m.cellWidth ||
        m_layout.cellHeight != m.cellHeight || m_layout.cells.size() != m_items.size())
        m_layout = korv::LayoutGrid(m_items, columns, m.cellWidth, m.cellHeight, Dpi());
    return m_layout;
}

RECT CAreaWnd::ItemRect(int index) {
    const korv::GridLayout& layout = LayoutItems();
    korv::GridCell cell;
    if (index >= 0 && static_cast<size_t>(index) < layout.cells.size()) cell = layout.cells[static_cast<size_t>(index)];
    return korv::CellRect(layout, cell, BodyRect(), m_scrollRow);
}

RECT CAreaWnd::GroupMemberRect(int item, int member) {
    RECT r = ItemRect(item);
    InflateRect(&r, -Scale(6), -Scale(2));
    r.top = r.top + Scale(4) + Scale(20) + member * Scale(16);
    r.bottom = r.top + Scale(16);
    return r;
}

bool CAreaWnd::OffersRemoveButton() const {
    if (m_cfg.kind != L"items") return false;
    const std::wstring& portal = m_cfg.ActiveTabOrEmpty().portal;
    return portal.empty() || portal == L"::recent" || portal == L"::frequent";
}

RECT CAreaWnd::HoverButtonRect(int item, int button) {
    const RECT r = ItemRect(item);
    if (m_cfg.listView) {
        const int s = std::min<int>(r.bottom - r.top - Scale(4), Scale(16));
        const int top = r.top + (r.bottom - r.top - s) / 2;
        int left = r.right - (s + Scale(3)) * (3 - button) - Scale(4);
        if (OffersRemoveButton()) left -= s;
        return RECT{left, top, left + s, top + s};
    }
    const int s = Scale(16);
    const int left = button == 1 ? r.left + Scale(3) : r.right - s - Scale(3);
    const int top = button == 3 ? r.top + Scale(2) : r.top + Scale(6) + (IconPixelSize() - s) / 2;
    return RECT{left, top, left + s, top + s};
}

int CAreaWnd::FocusedItemIndex() const {
    if (m_cfg.kind != L"items" || RolledUpNow() || m_items.empty()) return -1;
    const int count = static_cast<int>(m_items.size());
    if (m_focusIndex >= 0 && m_focusIndex < count) return m_focusIndex;
    if (!m_selection.empty() && *m_selection.begin() < count) return *m_selection.begin();
    return -1;
}

void CAreaWnd::ClampScroll() {
    const RECT body = BodyRect();
    const korv::GridLayout& layout = LayoutItems();
    m_scrollRow = korv::ClampScrollRow(m_scrollRow, layout.rowsUsed, layout.cellHeight, body.bottom - body.top);
}

void CAreaWnd::EnsureItemVisible(int index) {
    const korv::GridLayout& layout = LayoutItems();
    if (index < 0 || static_cast<size_t>(index) >= layout.cells.size()) return;
    const korv::GridCell& cell = layout.cells[static_cast<size_t>(index)];
    const RECT body = BodyRect();
    m_scrollRow = korv::ScrollRowToShow(m_scrollRow, cell.row, cell.rowSpan, layout.rowsUsed, layout.cellHeight,
                                        body.bottom - body.top);
}

void CAreaWnd::EnsureItemIcon(korv::AreaItem& item) {
    if (item.iconLoaded) return;
    item.iconLoaded = true;
    if (item.group) return;
    if (m_cfg.listView && item.exists) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (GetFileAttributesExW(item.path.c_str(), GetFileExInfoStandard, &data))
            item.lastWrite = korv::FileTimeToInt64(data.ftLastWriteTime);
    }
    korv::ItemIconRequest request{item.path, item.exists, item.folder, m_cfg.iconSize == L"large"};
    korv::LoadedItemIcon loaded = korv::LoadItemIcon(request);
    item.icon = loaded.icon;
    if (item.nameLoaded) return;
    item.nameLoaded = true;
    if (!loaded.displayName.empty() && item.customName.empty() && !item.script) item.label = loaded.displayName;
}

void CAreaWnd::EnsureItemName(korv::AreaItem& item) {
    if (item.nameLoaded || item.iconLoaded) return;
    item.nameLoaded = true;
    if (item.group || !item.customName.empty() || item.script) return;
    const std::wstring name = fw::LoadShellDisplayName(item.path, item.exists, item.folder);
    if (!name.empty()) item.label = name;
}

void CAreaWnd::PaintItems(HDC dc, const korv::AreaPaintColors& c) {
    const RECT client = Frame().client;
    const RECT body = BodyRect();
    {
        fw::GdiObject<HRGN> clip(CreateRectRgnIndirect(&body));
        fw::SelectScope clipScope(dc, clip.Get());
        const COLORREF muted = RGB((GetRValue(c.bodyTop) + 2 * GetRValue(c.bodyText)) / 3,
                                   (GetGValue(c.bodyTop) + 2 * GetGValue(c.bodyText)) / 3,
                                   (GetBValue(c.bodyTop) + 2 * GetBValue(c.bodyText)) / 3);
        const int focused = HasFocus() ? FocusedItemIndex() : -1;
        const korv::GridLayout& layout = LayoutItems();
        ItemPaint paint{Metrics(body), Dpi()};
        for (size_t i = 0; i < m_items.size() && i < layout.cells.size(); ++i) {
            const int index = static_cast<int>(i);
            const RECT r = korv::CellRect(layout, layout.cells[i], body, m_scrollRow);
            // Items are placed in reading order: once one starts below the body, all later ones do.
            if (r.top > body.bottom) break;
            if (!Intersects(r, body)) continue;
            korv::AreaItem& item = m_items[i];
            EnsureItemIcon(item);
            RECT inner = r;
            InflateRect(&inner, -fw::ScaleForDpi(2, paint.dpi), -fw::ScaleForDpi(2, paint.dpi));
            if (m_selection.count(index)) korv::FillSolid(dc, inner, kSelectionFill);
            if (index == focused) {
                const int w = std::max(2, fw::ScaleForDpi(2, paint.dpi));
                RECT f = inner;
                for (int k = 0; k < w; ++k, InflateRect(&f, -1, -1))
                    korv::FrameSolid(dc, f, c.bodyText);
                korv::FrameSolid(dc, f, c.accent);
            }
            if (item.group) {
                PaintGroupItem(dc, index, r, c, muted);
            } else {
                PaintPlainItem(dc, item, r, c, paint);
                if (index == m_hoverItem) PaintHoverButtons(dc, index, r, c, muted);
            }
        }
        if (m_items.empty()) {
            if (m_statusText.empty()) {
                if (m_cfg.kind == L"items" && m_cfg.ActiveTabOrEmpty().portal.empty()) PaintEmptyHint(dc, body, c);
            } else {
                RECT status = body;
                InflateRect(&status, -Scale(8), -Scale(8));
                korv::DrawTextIn(dc, m_statusText, status, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX, c.bodyText);
            }
        }
    }
    PaintScrollBar(dc, client, body);
}

void CAreaWnd::PaintPlainItem(HDC dc, korv::AreaItem& item, const RECT& r, const korv::AreaPaintColors& c,
                              const ItemPaint& paint) {
    // Scaled with the DPI taken once per paint: asking the window per item costs more than drawing it.
    auto S = [&paint](int px) { return fw::ScaleForDpi(px, paint.dpi); };
    const int icon = paint.metrics.iconSize;
    const bool list = m_cfg.listView;
    const int x = list ? r.left + S(6) : r.left + (r.right - r.left - icon) / 2;
    const int y = list ? r.top + (r.bottom - r.top - icon) / 2 : r.top + S(6);
    if (item.icon) {
        if (m_cfg.tint != 0) {
            korv::DrawIconTinted(dc, item.icon, x, y, icon, m_cfg.tint);
        } else {
            auto found = m_iconBitmaps.find(item.icon);
            if (found == m_iconBitmaps.end())
                found = m_iconBitmaps.emplace(item.icon, korv::IconBitmap::FromIcon(item.icon)).first;
            if (found->second) {
                found->second->Draw(dc, x, y, icon);
            } else {
                DrawIconEx(dc, x, y, item.icon, icon, icon, 0, nullptr, DI_NORMAL);
            }
        }
    }
    COLORREF color = item.exists ? c.bodyText : kMissingGrey;
    RECT label;
    UINT format = DT_NOPREFIX | DT_END_ELLIPSIS;
    if (list) {
        if (item.exists && item.lastWrite) {
            const uint64_t now = fw::SystemFileTime();
            color = korv::ItemAgeColor(item.lastWrite, now, korv::SameLocalDate(item.lastWrite, now), c.bodyText);
        }
        label = RECT{x + icon + S(6), r.top, r.right - S(6), r.bottom};
        if (item.script) {
            const int s = std::min<int>(r.bottom - r.top - S(4), S(16));
            label.right -= S(4) + 2 * (S(3) + s);
        }
        format |= DT_LEFT | DT_SINGLELINE | DT_VCENTER;
    } else {
        label = RECT{r.left + S(3), r.top + S(6) + icon + S(2), r.right - S(3), r.bottom - S(2)};
        format |= DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL;
    }
    korv::DrawTextIn(dc, item.label, label, format, color);
}

void CAreaWnd::PaintGroupItem(HDC dc, int index, const RECT& r, const korv::AreaPaintColors& c, COLORREF muted) {
    const korv::AreaItem& item = m_items[static_cast<size_t>(index)];
    RECT frame = r;
    InflateRect(&frame, -Scale(2), -Scale(2));
    {
        fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, Scale(1)), muted));
        fw::SelectScope usePen(dc, pen.Get());
        fw::SelectScope noFill(dc, GetStockObject(NULL_BRUSH));
        RoundRect(dc, frame.left, frame.top, frame.right, frame.bottom, Scale(10), Scale(10));
    }
    // The group glyph: a rounded frame holding a 2 x 2 block of squares.
    const int g = Scale(18);
    const int gx = frame.left + Scale(4);
    const int gy = frame.top + Scale(3);
    const int d = g / 8;
    {
        fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, g / 14), c.bodyText));
        fw::SelectScope usePen(dc, pen.Get());
        fw::SelectScope noFill(dc, GetStockObject(NULL_BRUSH));
        const int corner = std::max(2, g / 5);
        RoundRect(dc, gx + d, gy + d, gx + g - d, gy + g - d, corner, corner);
    }
    const int k = std::max(2, g / 6);
    const int spacing = k + std::max(1, g / 10);
    const int block = spacing + k;
    const int bx = gx + (g - block) / 2;
    const int by = gy + (g - block) / 2;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            korv::FillSolid(
                dc, RECT{bx + col * spacing, by + row * spacing, bx + col * spacing + k, by + row * spacing + k},
                c.bodyText);
    RECT label{frame.left + Scale(26), frame.top + Scale(4), frame.right - Scale(6), frame.top + Scale(24)};
    korv::DrawTextIn(dc, item.label, label, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX,
                     item.exists ? c.bodyText : kMissingGrey);
    for (size_t m = 0; m < item.members.size(); ++m) {
        const RECT row = GroupMemberRect(index, static_cast<int>(m));
        const bool hovered = index == m_hoverGroupItem && static_cast<int>(m) == m_hoverGroupMember;
        if (hovered) korv::FillSolid(dc, row, muted);
        RECT text{row.left + Scale(4), row.top, row.right - (hovered ? Scale(18) : Scale(2)), row.bottom};
        korv::DrawTextIn(dc, item.members[m].label, text,
                         DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX,
                         item.members[m].exists ? c.bodyText : kMissingGrey);
        if (hovered) {
            const int cx = row.right - Scale(9);
            const int cy = (row.top + row.bottom) / 2;
            const int arm = Scale(3);
            korv::DrawLine(dc, cx - arm, cy - arm, cx + arm + 1, cy + arm + 1, c.bodyText, std::max(1, Scale(1)));
            korv::DrawLine(dc, cx + arm, cy - arm, cx - arm - 1, cy + arm + 1, c.bodyText, std::max(1, Scale(1)));
        }
    }
}

void CAreaWnd::PaintHoverButtons(HDC dc, int index, const RECT&, const korv::AreaPaintColors& c, COLORREF muted) {
    const korv::AreaItem& item = m_items[static_cast<size_t>(index)];
    for (int button = item.script ? 1 : 3; button <= 3; ++button) {
        if (button == 3 && !OffersRemoveButton()) continue;
        const RECT b = HoverButtonRect(index, button);
        const bool hovered = button == m_hoverButton;
        {
            fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, std::max(1, Scale(1)), hovered ? c.bodyText : muted));
            fw::GdiObject<HBRUSH> brush(CreateSolidBrush(hovered ? muted : c.bodyTop));
            fw::SelectScope usePen(dc, pen.Get());
            fw::SelectScope useBrush(dc, brush.Get());
            RoundRect(dc, b.left, b.top, b.right, b.bottom, Scale(5), Scale(5));
        }
        const int cx = (b.left + b.right) / 2;
        const int cy = (b.top + b.bottom) / 2;
        const int n = 4;
        if (button == 1) {
            fw::GdiObject<HBRUSH> brush(CreateSolidBrush(c.bodyText));
            fw::GdiObject<HPEN> pen(CreatePen(PS_SOLID, 1, c.bodyText));
            fw::SelectScope usePen(dc, pen.Get());
            fw::SelectScope useBrush(dc, brush.Get());
            const POINT tri[3] = {{cx - n + 1, cy - n - 1}, {cx - n + 1, cy + n + 1}, {cx + n + 1, cy}};
            Polygon(dc, tri, 3);
        } else if (button == 2) {
            korv::DrawLine(dc, cx + n - 1, cy - n + 1, cx - n + 2, cy + n - 2, c.bodyText, std::max(2, Scale(2)));
            korv::DrawLine(dc, cx - n, cy + n, cx - n + 3, cy + n, c.bodyText);
            korv::DrawLine(dc, cx - n, cy + n, cx - n, cy + n - 3, c.bodyText);
        } else {
            korv::DrawLine(dc, cx - n, cy - n + 1, cx + n + 1, cy - n + 1, c.bodyText);
            korv::DrawLine(dc, cx - 1, cy - n, cx - 1, cy - n + 1, c.bodyText);
            korv::DrawLine(dc, cx + 1, cy - n, cx + 1, cy - n + 1, c.bodyText);
            korv::DrawLine(dc, cx - n + 1, cy - n + 2, cx - n + 1, cy + n + 1, c.bodyText);
            korv::DrawLine(dc, cx - n + 1, cy + n + 1, cx + n - 1, cy + n + 1, c.bodyText);
            korv::DrawLine(dc, cx + n - 1, cy + n + 1, cx + n, cy - n + 2, c.bodyText);
            korv::DrawLine(dc, cx, cy - n + 4, cx, cy + n - 1, c.bodyText);
        }
    }
}

void CAreaWnd::PaintEmptyHint(HDC dc, const RECT& body, const korv::AreaPaintColors& c) {
    RECT frame = body;
    InflateRect(&frame, -Scale(10), -Scale(8));
    const COLORREF dots =
        RGB(GetRValue(c.bodyText) / 2 + GetRValue(c.bodyTop) / 2, GetGValue(c.bodyText) / 2 + GetGValue(c.bodyTop) / 2,
            GetBValue(c.bodyText) / 2 + GetBValue(c.bodyTop) / 2);
    {
        fw::GdiObject<HPEN> pen(CreatePen(PS_DOT, 1, dots));
        fw::SelectScope usePen(dc, pen.Get());
        fw::SelectScope noFill(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, frame.left, frame.top, frame.right, frame.bottom);
    }
    RECT text = frame;
    InflateRect(&text, -Scale(8), -Scale(4));
    const std::wstring hint = korv::Tr(196);
    RECT measure = text;
    korv::DrawTextIn(dc, hint, measure, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT, c.bodyText);
    const int h = measure.bottom - measure.top;
    text.top += std::max(0, static_cast<int>(text.bottom - text.top - h) / 2);
    korv::DrawTextIn(dc, hint, text, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX, c.bodyText);
}

void CAreaWnd::PaintScrollBar(HDC dc, const RECT& client, const RECT& body) {
    const korv::GridLayout& layout = LayoutItems();
    const int bodyHeight = body.bottom - body.top;
    const int visible = std::max(1, layout.cellHeight > 0 ? bodyHeight / layout.cellHeight : 1);
    if (visible >= layout.rowsUsed) return;
    const int h = std::max(Scale(16), bodyHeight * visible / layout.rowsUsed);
    const int top = body.top + (bodyHeight - h) * m_scrollRow / std::max(1, layout.rowsUsed - visible);
    korv::FillSolid(dc, RECT{client.right - Scale(4), top, client.right - Scale(1), top + h}, kScrollThumb);
}

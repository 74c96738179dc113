/*
 * Keeps a copy of the desktop list and the current desktop's id and draws rows from it. The start,
 * the timer, a click and a successful switch read the copy again; a signature of list and current
 * id tells the timer whether a repaint is due. Painting lays the rows out in m_rows, and the hit
 * test and the accessible children work from that object, so they follow the last paint. A click
 * on a row, by mouse or through accessibility, runs through OnDesktopRowClick to SwitchDesktop.
 */
#include "widgets/desktops/DesktopsWidget.h"

#include "areahost/AreaHost.h"
#include "areahost/AreaMessages.h"
#include "core/PaintHelpers.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/GdiObject.h"
#include "fw/SelectScope.h"
#include "widgets/DesktopSwitch.h"
#include "widgets/WidgetFormat.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

// Measures before scaling: painting and the wheel pass them through the host's Scale.
constexpr int kRowHeight = 28;
constexpr int kGutter = 6;
constexpr int kEmptyInset = 8;
constexpr int kBarWidth = 3;
constexpr int kBarInset = 4;
constexpr int kDotLeft = 10;
constexpr int kDotSize = 8;
constexpr int kNameLeft = 26;
constexpr int kNameRight = 10;
constexpr int kSeparatorInset = 10;
constexpr int kThumbMin = 16;
constexpr int kThumbOuter = 5;
constexpr int kThumbInner = 1;

constexpr int kCurrentBlend = 22;
constexpr int kHoverBlend = 14;
constexpr int kSeparatorBlend = 18;

// A filled circle without outline (with the null pen the fill ends a pixel
// before the right and bottom edges).
void FillDot(HDC dc, int left, int top, int size, COLORREF color) {
    fw::GdiObject<HBRUSH> brush(CreateSolidBrush(color));
    fw::SelectScope usePen(dc, GetStockObject(NULL_PEN));
    fw::SelectScope useBrush(dc, brush.Get());
    // With left 10 and size 8 the box ends at 19 and the filled columns are 10 to 17, eight in
    // all.
    Ellipse(dc, left, top, left + size + 1, top + size + 1);
}

}  // namespace

void DesktopsWidget::Start() {
    // The first list is compared with no earlier one; the repaint below does not wait for the
    // answer.
    m_signature.clear();
    RefreshDesktopList();
    Repaint();
}

// Replaces the stored list and current id even when the signature is unchanged; a port without the
// function leaves both empty. The result only says whether the signature differs from the last
// one, so callers that repaint anyway ignore it.
bool DesktopsWidget::RefreshDesktopList() {
    std::vector<VDesktop> list;
    std::wstring current;
    if (const auto& read = m_host.Program().desktop.listDesktops) read(list, current);
    // Must come before the moves below, which take the contents of both locals.
    std::wstring signature = DesktopListSignature(list, current);
    m_desktops = std::move(list);
    m_currentId = std::move(current);
    if (signature == m_signature) return false;
    m_signature = std::move(signature);
    return true;
}

bool DesktopsWidget::OnTimer(UINT_PTR id) {
    if (id != area::kTimerDesktops) return false;
    // With the body hidden the desktops are not read at all, so the signature stays old and a
    // change made meanwhile still causes a repaint on a later visible tick.
    if (m_host.BodyVisible() && RefreshDesktopList()) Repaint();
    return true;
}

void DesktopsWidget::Paint(HDC dc, const RECT& body, const WidgetColors& colors) {
    PaintDesktopsWidget(dc, body, colors.text, colors.body, colors.accent);
}

void DesktopsWidget::PaintDesktopsWidget(HDC dc, const RECT& body, COLORREF text, COLORREF base, COLORREF accent) {
    const auto S = [this](int px) { return m_host.Scale(px); };
    m_rows.Clear(m_desktops.empty());
    if (m_desktops.empty()) {
        RECT r = body;
        InflateRect(&r, -S(kEmptyInset), -S(kEmptyInset));
        DrawTextIn(dc, Tr(922), r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX, text);
        return;
    }
    const int rowHeight = S(kRowHeight);
    const int count = static_cast<int>(m_desktops.size());
    const int right = m_rows.Layout(body, count, rowHeight, S(kGutter));
    const int current = FindDesktopIndex(m_desktops, m_currentId);

    // Saves the clip and the background mode; they are restored before the thumb is drawn, which
    // is thus not held to the clip set here.
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, body.left, body.top, body.right, body.bottom);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < count; ++i) {
        const RECT row = m_rows.Place(body, right, i, rowHeight);
        // The test follows the Place call, so Place gets every index in order even for rows
        // scrolled out of view.
        if (row.bottom <= body.top || row.top >= body.bottom) continue;
        // The current row keeps its accent fill under the pointer; the hover fill is for the other
        // rows.
        if (i == current) {
            FillSolid(dc, row, BlendColor(base, accent, kCurrentBlend));
            FillSolid(dc, RECT{row.left, row.top + S(kBarInset), row.left + S(kBarWidth), row.bottom - S(kBarInset)},
                      accent);
            const int middle = (row.top + row.bottom) / 2;
            // A row from 28 to 56 has its middle at 42, so an 8 pixel dot starts at 38.
            FillDot(dc, row.left + S(kDotLeft), middle - S(kDotSize) / 2, S(kDotSize), accent);
        } else if (i == m_rows.hovered) {
            FillSolid(dc, row, BlendColor(base, text, kHoverBlend));
        }
        RECT name{row.left + S(kNameLeft), row.top, row.right - S(kNameRight), row.bottom};
        DrawTextIn(dc, DesktopDisplayName(m_desktops[static_cast<size_t>(i)], i), name,
                   DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX, text);
        // Drawn after the row's fill, which would otherwise cover this bottom line.
        FillSolid(dc, RECT{row.left + S(kSeparatorInset), row.bottom - 1, row.right - S(kSeparatorInset), row.bottom},
                  BlendColor(base, text, kSeparatorBlend));
    }
    RestoreDC(dc, saved);
    m_rows.DrawThumb(dc, body, rowHeight * count, S(kThumbMin), S(kThumbOuter), S(kThumbInner));
}

int DesktopsWidget::HitTestDesktopRow(POINT client) const {
    return m_rows.HitTestIn(m_host.BodyRect(), m_host.BodyVisible(), client);
}

// The row number refers to the list as last read, which may be out of date by the time of the
// click. The list is therefore read again before the steps are counted, and the row is checked
// against the new count as well, since desktops may have gone.
void DesktopsWidget::OnDesktopRowClick(int row) {
    if (row < 0 || row >= static_cast<int>(m_desktops.size())) return;
    RefreshDesktopList();
    const int count = static_cast<int>(m_desktops.size());
    if (row >= count) return;
    const int steps = DesktopOffset(FindDesktopIndex(m_desktops, m_currentId), row, count);
    if (steps != 0)
        SwitchDesktop(row, steps);
    else
        Repaint();
}

// After a successful switch the list is read at once, so the mark moves without waiting for the
// timer. After a failed one the stored list is simply painted again.
bool DesktopsWidget::SwitchDesktop(int index, int steps) {
    const bool switched = SwitchVirtualDesktop(m_host.Program().desktop, index, steps);
    if (switched) RefreshDesktopList();
    Repaint();
    return switched;
}

bool DesktopsWidget::OnMouse(UINT msg, POINT client, UINT) {
    const WidgetRows::MouseResult m = m_rows.Mouse(msg, HitTestDesktopRow(client));
    if (m.hoverChanged) {
        Repaint();
        // The area tracks the leave only for kinds with buttons.
        if (const HWND window = m_host.Window(); window && m_rows.hovered >= 0) {
            // Windows drops the request once it has sent the leave message, so it is made anew
            // when the hover reaches a row.
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
            TrackMouseEvent(&track);
        }
    }
    // Comes last because the click may replace the list that the hit test and the hover belong to.
    if (m.clicked >= 0) OnDesktopRowClick(m.clicked);
    return m.taken;
}

bool DesktopsWidget::OnWheel(int delta, POINT) {
    if (!m_host.BodyVisible()) return true;
    m_rows.Wheel(delta, m_host.Scale(kRowHeight));
    Repaint();
    return true;
}

void DesktopsWidget::OnMouseLeave() {
    if (m_rows.Leave()) Repaint();
}

void DesktopsWidget::AppendAccChildren(std::vector<acc::AccChild>& children) {
    const RECT body = m_host.BodyRect();
    if (m_desktops.empty()) {
        acc::AccChild hint;
        hint.kind = acc::kAccText;
        hint.name = Tr(922);
        m_host.SetAccChildRect(hint, body, body);
        children.push_back(std::move(hint));
        return;
    }
    // Only the rows the last paint placed are reported; a row cut by the body reports its visible part.
    const int current = FindDesktopIndex(m_desktops, m_currentId);
    // The list can be read again without a paint, so its length may differ from that of the placed
    // rows. With five desktops and four rectangles, four children are reported, and both lookups
    // below stay in range.
    const size_t placed = std::min(m_desktops.size(), m_rows.Rects().size());
    // Children are added in row order from 0, because InvokeAccChild passes its index on as a row.
    for (size_t i = 0; i < placed; ++i) {
        acc::AccChild child;
        child.kind = acc::kAccEntry;
        child.selected = static_cast<int>(i) == current;
        child.name = DesktopDisplayName(m_desktops[i], static_cast<int>(i));
        if (child.selected) child.name = fw::FormatText(Tr(925), {child.name});
        child.helpText = Tr(924);
        child.invokable = true;
        m_host.SetAccChildRect(child, m_rows.Rects()[i], body);
        children.push_back(std::move(child));
    }
}

}  // namespace korv

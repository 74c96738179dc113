/*
 * Shows the running windows as a scrolling list, grouped under desktop headers on request, and
 * activates the one clicked. RefreshWindowList rebuilds windows, rows, counts and desktops
 * together, and its change key tells the timer whether a repaint is due. Painting lays out the row
 * rectangles that later mouse messages are tested against. A click on a window of another desktop
 * switches first and leaves the handle in m_waiting, which a one-shot timer then activates.
 */
#include "widgets/windows/WindowsWidget.h"

#include "areahost/AreaCommandIds.h"
#include "areahost/AreaHost.h"
#include "areahost/AreaMessages.h"
#include "core/PaintHelpers.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "widgets/DesktopSwitch.h"
#include "widgets/WidgetFormat.h"
#include "widgets/WidgetHoverTexts.h"
#include "widgets/windows/TopWindows.h"

#include <utility>

namespace korv {

namespace {

constexpr int kNewDesktopButton = 1;
// The button with its margins takes 4 + 26 + 6 = 36 units, so at this height the list still has
// 10.
constexpr int kButtonMinBody = 46;
constexpr int kButtonHeight = 26;
constexpr int kButtonBottom = 4;
constexpr int kButtonInset = 8;
constexpr int kButtonGap = 6;
constexpr int kRowHeight = 28;
constexpr int kGutter = 6;
constexpr int kEmptyInset = 8;
constexpr int kIndent = 18;
constexpr int kGlyphZone = 24;
constexpr int kGlyphLeft = 6;
constexpr int kGlyphCell = 16;
constexpr int kBarWidth = 3;
constexpr int kBarInset = 4;
constexpr int kIconLeft = 10;
constexpr int kIconSize = 16;
// The icon ends at 10 + 16 = 26 and the title starts at 34, which leaves a gap of 8.
constexpr int kTitleLeft = 8 + 16 + 10;
constexpr int kTextRight = 10;
constexpr int kSeparatorInset = 10;
constexpr int kThumbMin = 16;
constexpr int kThumbOuter = 5;
constexpr int kThumbInner = 1;
constexpr UINT kActivateDelayMs = 250;

constexpr UINT kLineFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;

}  // namespace

void WindowsWidget::Start() {
    // An empty key differs from that of any list with content, so the next timer tick compares
    // against what this refresh stores.
    m_key.clear();
    RefreshWindowList();
    Repaint();
}

// With no window waiting, an activation timer that still fires brings nothing to the front.
void WindowsWidget::Stop() { m_waiting = nullptr; }

// True when the change key differs from the last one, so that the caller can skip the repaint
// otherwise.
bool WindowsWidget::RefreshWindowList() {
    const AreaCfg& a = m_host.Record();
    const DesktopPort& port = m_host.Program().desktop;
    std::vector<TopWindow> windows = EnumTopLevelWindows(a.winAllDesktops, port);
    const HWND foreground = GetForegroundWindow();
    std::vector<VDesktop> desktops;
    std::wstring currentId;
    // Without this callback the desktops stay empty, and BuildWindowList falls back to plain rows
    // without headers.
    if (a.winAllDesktops && port.listDesktops) port.listDesktops(desktops, currentId);
    WindowListModel model = BuildWindowList(windows, a.winAllDesktops, desktops, currentId, a.winCollapsed, foreground);
    // The path has served its purpose in the sort and is not kept.
    for (TopWindow& w : windows)
        w.processPath.clear();
    // Replaced even when the key is unchanged: the rows hold indexes into these vectors, so all of
    // them must come from the same refresh, and a new icon does not show in the key.
    m_windows = std::move(windows);
    m_rowList = std::move(model.rows);
    m_counts = std::move(model.counts);
    m_desktops = std::move(desktops);
    m_currentId = std::move(currentId);
    m_foreground = foreground;
    if (model.key == m_key) return false;
    m_key = std::move(model.key);
    return true;
}

bool WindowsWidget::OnTimer(UINT_PTR id) {
    if (id == area::kTimerWindows) {
        // While the body is hidden the windows are not enumerated at all; the timer is still
        // reported as handled.
        if (m_host.BodyVisible() && RefreshWindowList()) Repaint();
        return true;
    }
    if (id == area::kTimerDesktopActivate) {
        // Disarming makes the timer fire once. The handle is taken out of m_waiting before the
        // activation, so it cannot be used a second time.
        m_host.DisarmTimer(area::kTimerDesktopActivate);
        if (const HWND window = std::exchange(m_waiting, nullptr)) ActivateListedWindow(window);
        return true;
    }
    return false;
}

void WindowsWidget::Paint(HDC dc, const RECT& body, const WidgetColors& colors) {
    PaintWindowsWidget(dc, body, colors.text, colors.body, colors.accent);
}

void WindowsWidget::PaintWindowsWidget(HDC dc, const RECT& body, COLORREF text, COLORREF base, COLORREF accent) {
    const auto S = [this](int px) { return m_host.Scale(px); };
    // Both are cleared ahead of the early return and the height test, so an empty list or a low
    // body starts afresh too.
    m_rows.Clear(m_rowList.empty());
    m_host.ClearWidgetButtons();
    RECT list = body;
    if (body.bottom - body.top >= S(kButtonMinBody)) {
        const RECT row{body.left + S(kButtonInset), body.bottom - S(kButtonBottom) - S(kButtonHeight),
                       body.right - S(kButtonInset), body.bottom - S(kButtonBottom)};
        m_host.DrawWidgetButtons(dc, row,
                                 {WidgetButton{kNewDesktopButton, Tr(939), true, BlendColor(base, accent, 45)}}, base);
        list.bottom = row.top - S(kButtonGap);
    }
    if (m_rowList.empty()) {
        RECT r = body;
        InflateRect(&r, -S(kEmptyInset), -S(kEmptyInset));
        DrawTextIn(dc, Tr(417), r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX, text);
        return;
    }
    const int rowHeight = S(kRowHeight);
    const int count = static_cast<int>(m_rowList.size());
    const int right = m_rows.Layout(list, count, rowHeight, S(kGutter));
    const bool grouped = Grouped();
    const int indent = grouped ? S(kIndent) : 0;
    const int current = FindDesktopIndex(m_desktops, m_currentId);
    const COLORREF hover = BlendColor(base, text, 14);

    // Kept for HitTestWindowRow, which must test against the area that was painted, without the
    // button.
    m_list = list;
    const int saved = SaveDC(dc);
    // The list, not the body: a half-shown row stops above the button.
    IntersectClipRect(dc, list.left, list.top, list.right, list.bottom);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < count; ++i) {
        // Placed before the visibility test, so rows scrolled out of view are placed too;
        // OnWindowRowClick looks up the rectangles by the same row index.
        const RECT row = m_rows.Place(list, right, i, rowHeight);
        if (row.bottom <= list.top || row.top >= list.bottom) continue;
        const WindowListRow& r = m_rowList[static_cast<size_t>(i)];
        const bool hovered = i == m_rows.hovered;
        if (hovered) FillSolid(dc, row, hover);
        const RECT bar{row.left, row.top + S(kBarInset), row.left + S(kBarWidth), row.bottom - S(kBarInset)};
        if (r.window < 0) {
            const VDesktop& desktop = m_desktops[static_cast<size_t>(r.desktop)];
            const bool isCurrent = r.desktop == current;
            if (isCurrent) {
                FillSolid(dc, row, BlendColor(base, accent, 22));
                // The tint of the current desktop has just covered the hover fill, so it is
                // painted once more.
                if (hovered) FillSolid(dc, row, hover);
            }
            RECT glyph{row.left + S(kGlyphLeft), row.top, row.left + S(kGlyphLeft) + S(kGlyphCell), row.bottom};
            DrawTextIn(dc, TextHasLine(m_host.Record().winCollapsed, desktop.id) ? L"\u25B8" : L"\u25BE", glyph,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, text);
            const int windows =
                r.desktop < static_cast<int>(m_counts.size()) ? m_counts[static_cast<size_t>(r.desktop)] : 0;
            // The glyph spans 6 to 22 and the name starts at 6 + 6 + 16 = 28; the border between
            // folding and switching, kGlyphZone at 24, lies in between.
            RECT name{row.left + S(kGlyphLeft) + S(6) + S(kGlyphCell), row.top, row.right - S(kTextRight), row.bottom};
            DrawTextIn(dc, fw::FormatText(Tr(934), {DesktopDisplayName(desktop, r.desktop), windows}), name,
                       kLineFormat, text);
            if (isCurrent) FillSolid(dc, bar, accent);
            WidgetRows::DrawSeparator(dc, row, S(kSeparatorInset), BlendColor(base, text, 30));
            continue;
        }
        const TopWindow& w = m_windows[static_cast<size_t>(r.window)];
        // Windows of this program are not listed, so no window row carries the bar while one of
        // them is in front.
        if (w.handle == m_foreground) FillSolid(dc, bar, accent);
        if (w.icon) {
            const int size = S(kIconSize);
            // Centred in the row: at a height of 28 and an icon of 16, 6 units stay free above and
            // below.
            DrawIconEx(dc, row.left + indent + S(kIconLeft), row.top + (row.bottom - row.top - size) / 2, w.icon, size,
                       size, 0, nullptr, DI_NORMAL);
        }
        RECT title{row.left + indent + S(kTitleLeft), row.top, row.right - S(kTextRight), row.bottom};
        DrawTextIn(dc, w.title, title, kLineFormat, w.minimised ? BlendColor(text, base, 45) : text);
        WidgetRows::DrawSeparator(dc, row, S(kSeparatorInset), BlendColor(base, text, 18));
    }
    // Lifts the clipping to the list before the thumb is drawn over the rows.
    RestoreDC(dc, saved);
    m_rows.DrawThumb(dc, list, rowHeight * count, S(kThumbMin), S(kThumbOuter), S(kThumbInner));
}

int WindowsWidget::HitTestWindowRow(POINT client) const {
    return m_rows.HitTestIn(m_list, m_host.BodyVisible(), client);
}

// On a header, the glyph zone folds the group and the rest switches to that desktop. On a window,
// it is activated at once, or after a switch if it sits on another desktop.
void WindowsWidget::OnWindowRowClick(int row, int x) {
    if (row < 0 || row >= static_cast<int>(m_rowList.size())) return;
    // Copied, as is the window below, because SwitchDesktop refreshes the list and replaces the
    // vectors these come from.
    const WindowListRow r = m_rowList[static_cast<size_t>(row)];
    const int count = static_cast<int>(m_desktops.size());
    const int current = FindDesktopIndex(m_desktops, m_currentId);
    if (r.window < 0) {
        const RECT rect =
            row < static_cast<int>(m_rows.Rects().size()) ? m_rows.Rects()[static_cast<size_t>(row)] : RECT{};
        if (x >= rect.left + m_host.Scale(kGlyphZone)) {
            const int steps = DesktopOffset(current, r.desktop, count);
            if (steps != 0) {
                // Forgets a window clicked shortly before; otherwise SwitchDesktop would arm the
                // timer for it and bring it forward after this switch.
                m_waiting = nullptr;
                SwitchDesktop(r.desktop, steps);
            }
            return;
        }
        AreaCfg& a = m_host.EditRecord();
        a.winCollapsed = ToggleLine(a.winCollapsed, m_desktops[static_cast<size_t>(r.desktop)].id);
        // Folding shifts the rows below, so the old hover index would mark a different one.
        m_rows.hovered = -1;
        m_key.clear();
        RefreshWindowList();
        m_host.RecordChanged();
        Repaint();
        return;
    }
    const TopWindow w = m_windows[static_cast<size_t>(r.window)];
    // The window may have closed since the last refresh; the refresh at the end then takes its row
    // away.
    if (IsWindow(w.handle)) {
        const int steps = DesktopOffset(current, FindDesktopIndex(m_desktops, w.desktopId), count);
        if (steps != 0) {
            // Set before the switch, because SwitchDesktop arms the activation timer only when a
            // window is waiting.
            m_waiting = w.handle;
            SwitchDesktop(FindDesktopIndex(m_desktops, w.desktopId), steps);
            return;
        }
        if (IsIconic(w.handle)) ShowWindow(w.handle, SW_RESTORE);
        SetForegroundWindow(w.handle);
    }
    RefreshWindowList();
    Repaint();
}

// Runs from the timer after the switch, so the window is checked again; the list is refreshed even
// if it has gone.
void WindowsWidget::ActivateListedWindow(HWND window) {
    if (IsWindow(window)) {
        if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
        SetForegroundWindow(window);
    }
    RefreshWindowList();
    Repaint();
}

// On failure the waiting window is dropped and no timer is armed, so nothing is activated on the
// wrong desktop. On success the list is refreshed at once and the activation follows 250 ms later.
bool WindowsWidget::SwitchDesktop(int index, int steps) {
    if (!SwitchVirtualDesktop(m_host.Program().desktop, index, steps)) {
        m_waiting = nullptr;
        Repaint();
        return false;
    }
    RefreshWindowList();
    if (m_waiting) m_host.ArmTimer(area::kTimerDesktopActivate, kActivateDelayMs);
    Repaint();
    return true;
}

void WindowsWidget::NewDesktop() {
    // The callback is optional; without it the command does nothing. The list is not refreshed
    // here, so a new desktop appears with a later refresh.
    if (const auto& newDesktop = m_host.Program().callbacks.newVirtualDesktop) newDesktop();
}

// The command is ignored because the widget draws just one button.
void WindowsWidget::OnButton(int) { NewDesktop(); }

std::wstring WindowsWidget::ButtonHint(int command) const {
    return WidgetButtonHoverText(m_host.Record().kind, command, false);
}

bool WindowsWidget::OnMenuCommand(UINT id) {
    if (id != area::kCmdNewVirtualDesktop) return false;
    NewDesktop();
    return true;
}

bool WindowsWidget::OnMouse(UINT msg, POINT client, UINT) {
    const WidgetRows::MouseResult m = m_rows.Mouse(msg, HitTestWindowRow(client));
    if (m.hoverChanged) Repaint();
    // The hover repaint comes first, since the click may rebuild the list. Only the x position is
    // passed on, as it alone separates folding from switching.
    if (m.clicked >= 0) OnWindowRowClick(m.clicked, client.x);
    return m.taken;
}

bool WindowsWidget::OnWheel(int delta, POINT) {
    // The wheel counts as handled even while the body is hidden, but nothing scrolls.
    if (!m_host.BodyVisible()) return true;
    m_rows.Wheel(delta, m_host.Scale(kRowHeight));
    Repaint();
    return true;
}

void WindowsWidget::OnMouseLeave() {
    if (m_rows.Leave()) Repaint();
}

}  // namespace korv

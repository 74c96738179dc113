/*
 * Darkens the desktop by laying one black, layered, click-through window over each monitor's part
 * of it, directly above the icon view. The setters and Refresh lead to Update, which removes,
 * hides or rebuilds the windows according to the percentage and the two pause flags. m_entries
 * holds one entry per monitor and m_host the desktop window they were made for; a change in either
 * discards all of them. While shades are shown, a timer calls Restack to put them back in place
 * when the stacking order has shifted.
 */
#include "app/DesktopBackdrop.h"

#include "app/DesktopHost.h"
#include "fw/Window.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace korv {

namespace {

constexpr wchar_t kIconViewClass[] = L"SHELLDLL_DefView";
constexpr DWORD kExStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

HWND IconViewOf(HWND host) { return host ? FindWindowExW(host, nullptr, kIconViewClass, nullptr) : nullptr; }

}  // namespace

// Black, and every click goes through to what lies below.
class DesktopBackdrop::Shade : public fw::Window {
public:
    static bool Register() {
        fw::WindowClassSpec cls;
        cls.name = kClassName;
        cls.cursor = LoadCursorW(nullptr, IDC_ARROW);
        return fw::Window::RegisterWindowClass(cls);
    }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
            case WM_ERASEBKGND: {
                RECT client{};
                GetClientRect(Hwnd(), &client);
                FillRect(reinterpret_cast<HDC>(wp), &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                return 1;
            }
            case WM_NCHITTEST:
                return HTTRANSPARENT;
            default:
                return fw::Window::OnMessage(msg, wp, lp);
        }
    }
};

DesktopBackdrop::Entry::Entry(const RECT& r) : monitor(r) {}
DesktopBackdrop::Entry::~Entry() = default;
DesktopBackdrop::Entry::Entry(Entry&&) noexcept = default;
DesktopBackdrop::Entry& DesktopBackdrop::Entry::operator=(Entry&&) noexcept = default;

HWND DesktopBackdrop::Entry::Hwnd() const { return window ? window->Hwnd() : nullptr; }

DesktopBackdrop::DesktopBackdrop(MonitorSource monitors) : m_monitors(std::move(monitors)) {}

// The timer's callback holds this object's address, so it stops first. m_host is cleared last
// because DestroyWindows still repaints it.
DesktopBackdrop::~DesktopBackdrop() {
    m_restackTimer.Stop();
    DestroyWindows();
    m_entries.clear();
    m_host = nullptr;
}

// Integer division rounds down: 50 percent gives 12750 / 100 = 127, and 100 percent gives 255.
BYTE DesktopBackdrop::AlphaOf(int percent) { return static_cast<BYTE>(std::clamp(percent, 0, 100) * 255 / 100); }

void DesktopBackdrop::SetPercent(int percent) {
    m_percent = std::clamp(percent, 0, 100);
    Update();
}

void DesktopBackdrop::SetPeekPause(bool pause) {
    if (pause == m_peekPause) return;
    m_peekPause = pause;
    Update();
}

void DesktopBackdrop::SetHiddenPause(bool pause) {
    if (pause == m_hiddenPause) return;
    m_hiddenPause = pause;
    Update();
}

void DesktopBackdrop::Refresh() { Update(); }

// Forgets the host as well, so the windows are made anew even if the desktop and monitors look
// unchanged.
void DesktopBackdrop::Reset() {
    DestroyWindows();
    m_entries.clear();
    m_host = nullptr;
    Update();
}

std::vector<HWND> DesktopBackdrop::Windows() const {
    std::vector<HWND> windows;
    for (const Entry& e : m_entries)
        windows.push_back(e.Hwnd());
    return windows;
}

void DesktopBackdrop::Update() {
    if (m_percent == 0) {
        m_restackTimer.Stop();
        DestroyWindows();
        m_entries.clear();
        m_host = nullptr;
        return;
    }
    // A pause only hides the windows. They stay in m_entries, and Rebuild shows them again through
    // SWP_SHOWWINDOW once both flags are off. The timer keeps running meanwhile, but Restack
    // returns early.
    if (m_peekPause || m_hiddenPause) {
        for (const Entry& e : m_entries)
            if (HWND w = e.Hwnd()) ShowWindow(w, SW_HIDE);
        return;
    }
    if (!Rebuild()) return;
    for (const Entry& e : m_entries) {
        HWND w = e.Hwnd();
        if (!w) continue;
        SetLayeredWindowAttributes(w, 0, AlphaOf(m_percent), LWA_ALPHA);
        InvalidateRect(w, nullptr, TRUE);
    }
    if (!m_restackTimer.Running()) m_restackTimer.Start(kRestackMs, [this] { Restack(); });
}

bool DesktopBackdrop::Rebuild() {
    HWND host = dhost::FindDesktopHost();
    if (!host) return false;
    // Shades belong to the host they were attached to, so a new desktop window needs new ones.
    if (host != m_host) {
        DestroyWindows();
        m_entries.clear();
        m_host = host;
    }

    const std::vector<RECT> monitors = m_monitors ? m_monitors() : dhost::GetMonitors();
    const bool same = monitors.size() == m_entries.size() &&
                      std::equal(monitors.begin(), monitors.end(), m_entries.begin(),
                                 [](const RECT& r, const Entry& e) { return SameRect(r, e.monitor); });
    // A different count, order or rectangle replaces all shades, not just the one that changed.
    if (!same) {
        DestroyWindows();
        m_entries.clear();
        for (const RECT& r : monitors)
            m_entries.emplace_back(r);
    }

    if (!Shade::Register()) return false;

    HWND iconView = IconViewOf(host);
    for (Entry& e : m_entries) {
        const int width = e.monitor.right - e.monitor.left;
        const int height = e.monitor.bottom - e.monitor.top;
        POINT topLeft{e.monitor.left, e.monitor.top};
        // An attached shade is positioned in the host's client coordinates, not the screen's. If
        // the host's client area starts at screen x -1920, a monitor at x 0 lands at 1920.
        ScreenToClient(host, &topLeft);
        // An entry whose shade could not be made or attached stays in the list without a window,
        // so the next Update tries it again.
        if (!e.Hwnd()) {
            auto shade = std::make_unique<Shade>();
            fw::WindowSpec spec;
            spec.className = kClassName;
            spec.style = WS_POPUP;
            spec.exStyle = kExStyle;
            spec.x = e.monitor.left;
            spec.y = e.monitor.top;
            spec.width = width;
            spec.height = height;
            // A shade that cannot lie on the desktop would darken every window: it goes.
            if (shade->Create(spec) && dhost::AttachToDesktop(shade->Hwnd(), host, AlphaOf(m_percent)).embedded)
                e.window = std::move(shade);
            else
                e.window.reset();
        }
        HWND w = e.Hwnd();
        if (!w) continue;
        SetWindowPos(w, nullptr, topLeft.x, topLeft.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        if (iconView) PlaceAboveIconView(w, iconView);
    }
    return true;
}

// Callers pass a real handle; null would match an entry that has no window.
bool DesktopBackdrop::IsOwnWindow(HWND window) const {
    return std::any_of(m_entries.begin(), m_entries.end(), [window](const Entry& e) { return e.Hwnd() == window; });
}

void DesktopBackdrop::PlaceAboveIconView(HWND window, HWND iconView) const {
    if (!window || !iconView) return;
    // Looks downwards past our own shades. If the first other window is the icon view, the place
    // is already right and nothing moves, which spares a needless restacking on each timer tick.
    for (HWND below = GetWindow(window, GW_HWNDNEXT); below; below = GetWindow(below, GW_HWNDNEXT)) {
        if (IsOwnWindow(below)) continue;
        if (below == iconView) return;
        break;
    }
    HWND above = nullptr;
    // Finds the nearest window above the icon view that is not a shade. Inserting after it puts
    // the shade just below that window and so above the icons; with none there, the top is the
    // right place.
    for (HWND w = GetWindow(iconView, GW_HWNDPREV); w; w = GetWindow(w, GW_HWNDPREV)) {
        if (IsOwnWindow(w)) continue;
        above = w;
        break;
    }
    SetWindowPos(window, above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void DesktopBackdrop::DestroyWindows() {
    for (Entry& e : m_entries) {
        if (HWND w = e.Hwnd()) {
            SetLayeredWindowAttributes(w, 0, 0, LWA_ALPHA);
            ShowWindow(w, SW_HIDE);
        }
        e.window.reset();
    }
    // Has the host and its children repaint at once where the shades lay. The host may have been
    // destroyed in the meantime, hence the IsWindow test.
    if (m_host && IsWindow(m_host))
        RedrawWindow(m_host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Only corrects the order of existing windows; it does not look for a new host or changed
// monitors, which is left to Update. Without an icon view PlaceAboveIconView does nothing.
void DesktopBackdrop::Restack() {
    if (m_percent == 0 || m_peekPause || m_hiddenPause || !m_host) return;
    HWND iconView = IconViewOf(m_host);
    for (const Entry& e : m_entries)
        PlaceAboveIconView(e.Hwnd(), iconView);
}

}  // namespace korv

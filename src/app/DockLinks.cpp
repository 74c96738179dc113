/*
 * Works out which areas sit docked below one another and draws a line across the gap between each
 * such pair, using one small window per line. ComputeDockLayout turns area rectangles into dock
 * flags and strips in screen coordinates. DockLinkWindows::Update pairs strip k with window k,
 * stores the strip in it, places it and has it repainted; painting reads only that stored strip.
 */
#include "app/DockLinks.h"

#include "app/DesktopHost.h"
#include "fw/Window.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace korv {

namespace {

// A dpi of 0 counts as 96. At 144 dpi a value of 10 becomes 15.
int ScaleBy(int value, UINT dpi) { return MulDiv(value, dpi ? static_cast<int>(dpi) : 96, 96); }

void PaintDockLink(HWND hwnd, const DockStrip& strip) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    // Everything outside the line is filled with the key colour, which Update makes transparent.
    HBRUSH key = CreateSolidBrush(kDockLinkKey);
    FillRect(dc, &client, key);
    DeleteObject(key);
    RECT wr{};
    GetWindowRect(hwnd, &wr);
    HPEN pen = CreatePen(PS_SOLID, std::max(strip.thickness, 1), kDockLinkColor);
    HGDIOBJ old = SelectObject(dc, pen);
    // The strip is in screen coordinates; the window has no frame, so subtracting its corner gives
    // client coordinates.
    MoveToEx(dc, strip.start.x - wr.left, strip.start.y - wr.top, nullptr);
    LineTo(dc, strip.end.x - wr.left, strip.end.y - wr.top);
    // A pen still selected into a device context cannot be deleted, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(pen);
    EndPaint(hwnd, &ps);
}

}  // namespace

// Takes each area in turn as the lower one and looks for the area whose bottom left corner is
// nearest its top left corner. Each area gets at most one upper partner, but may itself be the
// partner of several. While peeking, the flags are still set and only the strips are left out.
DockLayout ComputeDockLayout(const std::vector<DockArea>& areas, bool peeking) {
    DockLayout out;
    const size_t n = areas.size();
    out.dockedTop.assign(n, false);
    out.dockedBottom.assign(n, false);
    for (size_t i = 0; i < n; ++i) {
        const RECT& lower = areas[i].rect;
        const int t = ScaleBy(kDockTolerance, areas[i].dpi);
        size_t best = n;
        long bestSum = LONG_MAX;
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            const RECT& upper = areas[j].rect;
            const long dx = std::labs(static_cast<long>(lower.left) - upper.left);
            const long dy = std::labs(static_cast<long>(lower.top) - upper.bottom);
            if (dx > t || dy > t) continue;
            // The strict comparison lets the earlier area win a tie; offsets of 3 and 4 (sum 7)
            // beat 0 and 8.
            if (dx + dy < bestSum) {
                bestSum = dx + dy;
                best = j;
            }
        }
        if (best == n) continue;
        out.dockedTop[i] = true;
        out.dockedBottom[best] = true;
        const RECT& upper = areas[best].rect;
        if (peeking || upper.bottom >= lower.top) continue;  // touching or overlapping: no strip
        const int o = ScaleBy(kDockStripOffset, areas[i].dpi);
        DockStrip strip;
        // The two ends are offset from their own areas' left edges, so the line slants when these
        // differ.
        strip.start = POINT{upper.left + o, upper.bottom};
        strip.end = POINT{lower.left + o, lower.top};
        strip.thickness = std::max(1, ScaleBy(kDockStripThickness, areas[i].dpi));
        out.strips.push_back(strip);
    }
    return out;
}

// Leaves thickness + 2 pixels on both sides for the pen. Thickness 2 from (110, 200) to (114, 206)
// gives left 106, right 118, top 200 and bottom 206. The height is at least 1.
RECT DockStripWindowRect(const DockStrip& s) {
    const int th = s.thickness;
    RECT r;
    r.left = std::min(s.start.x, s.end.x) - th - 2;
    r.top = std::min(s.start.y, s.end.y);
    r.right = r.left + std::abs(s.end.x - s.start.x) + 2 * th + 4;
    r.bottom = r.top + std::max(std::abs(s.end.y - s.start.y), 1L);
    return r;
}

// Lets every click through; paints the strip it holds.
class DockLinkWindows::Link : public fw::Window {
public:
    DockStrip strip;

    static bool Register() {
        fw::WindowClassSpec cls;
        cls.name = kDockLinkClass;
        return fw::Window::RegisterWindowClass(cls);
    }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
            case WM_NCHITTEST:
                return HTTRANSPARENT;
            case WM_ERASEBKGND:
                // Painting covers the whole client area, so erasing is reported as done to avoid
                // flicker.
                return 1;
            case WM_PAINT:
                PaintDockLink(Hwnd(), strip);
                return 0;
            default:
                return fw::Window::OnMessage(msg, wp, lp);
        }
    }
};

DockLinkWindows::DockLinkWindows() = default;
DockLinkWindows::~DockLinkWindows() { DestroyAll(); }

HWND DockLinkWindows::Window(size_t index) const { return index < m_links.size() ? m_links[index]->Hwnd() : nullptr; }

// The index must be below the number of links; unlike Window, this does not check it.
const DockStrip& DockLinkWindows::Strip(size_t index) const { return m_links[index]->strip; }

// Links whose window could not be created hold a null handle, so a null argument is kept from
// matching them.
const DockStrip* DockLinkWindows::StripOf(HWND window) const {
    for (const auto& link : m_links)
        if (window && link->Hwnd() == window && fw::Window::FromHwnd(window) == link.get()) return &link->strip;
    return nullptr;
}

void DockLinkWindows::DestroyAll() { m_links.clear(); }

void DockLinkWindows::Update(const std::vector<DockStrip>& strips, HWND host) {
    if (!Link::Register()) return;
    // Surplus windows go from the end; the remaining ones are reused for whatever strip now has
    // their index.
    if (m_links.size() > strips.size()) m_links.resize(strips.size());
    while (m_links.size() < strips.size())
        m_links.push_back(std::make_unique<Link>());

    for (size_t k = 0; k < strips.size(); ++k) {
        Link& link = *m_links[k];
        link.strip = strips[k];
        const RECT r = DockStripWindowRect(link.strip);
        if (!link.Hwnd()) {
            fw::WindowSpec spec;
            spec.className = kDockLinkClass;
            spec.style = WS_POPUP;
            spec.exStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT;
            spec.x = r.left;
            spec.y = r.top;
            spec.width = r.right - r.left;
            spec.height = r.bottom - r.top;
            if (!link.Create(spec)) continue;  // tried again on the next pass
            if (host) dhost::AttachToDesktop(link.Hwnd(), host, 255);
            // Must follow the attach, which sets the alpha flag alone and would switch the colour
            // key off again.
            SetLayeredWindowAttributes(link.Hwnd(), kDockLinkKey, 0, LWA_COLORKEY);
        }
        HWND w = link.Hwnd();
        POINT origin{r.left, r.top};
        // Only a window that really became a child is placed in host coordinates; if embedding
        // failed, it stays a popup in screen coordinates.
        if (host && GetParent(w) == host) ScreenToClient(host, &origin);
        // A null insert-after handle equals HWND_TOP, so each pass also raises the window among
        // its siblings.
        SetWindowPos(w, nullptr, origin.x, origin.y, r.right - r.left, r.bottom - r.top,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
        // The line can change while the window keeps its size, which alone would cause no repaint.
        InvalidateRect(w, nullptr, TRUE);
    }
}

}  // namespace korv

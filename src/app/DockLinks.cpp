#include "app/DockLinks.h"

#include "app/DesktopHost.h"
#include "core/Log.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace korv {

namespace {

int ScaleBy(int value, UINT dpi) { return MulDiv(value, dpi ? static_cast<int>(dpi) : 96, 96); }

bool RegisterDockLinkClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &DockLinkWndProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kDockLinkClass;
    // A second registration fails with "class exists", which is fine.
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

void PaintDockLink(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    RECT client{};
    GetClientRect(hwnd, &client);
    HBRUSH key = CreateSolidBrush(kDockLinkKey);
    FillRect(dc, &client, key);
    DeleteObject(key);
    if (const auto* strip = reinterpret_cast<const DockStrip*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
        RECT wr{};
        GetWindowRect(hwnd, &wr);
        HPEN pen = CreatePen(PS_SOLID, std::max(strip->thickness, 1), kDockLinkColor);
        HGDIOBJ old = SelectObject(dc, pen);
        MoveToEx(dc, strip->start.x - wr.left, strip->start.y - wr.top, nullptr);
        LineTo(dc, strip->end.x - wr.left, strip->end.y - wr.top);
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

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
        strip.start = POINT{upper.left + o, upper.bottom};
        strip.end = POINT{lower.left + o, lower.top};
        strip.thickness = std::max(1, ScaleBy(kDockStripThickness, areas[i].dpi));
        out.strips.push_back(strip);
    }
    return out;
}

RECT DockStripWindowRect(const DockStrip& s) {
    const int th = s.thickness;
    RECT r;
    r.left = std::min(s.start.x, s.end.x) - th - 2;
    r.top = std::min(s.start.y, s.end.y);
    r.right = r.left + std::abs(s.end.x - s.start.x) + 2 * th + 4;
    r.bottom = r.top + std::max(std::abs(s.end.y - s.start.y), 1L);
    return r;
}

LRESULT CALLBACK DockLinkWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) noexcept {
    try {
        switch (msg) {
            case WM_NCHITTEST:
                return HTTRANSPARENT;
            case WM_ERASEBKGND:
                return 1;
            case WM_PAINT:
                PaintDockLink(hwnd);
                return 0;
            default:
                break;
        }
    } catch (...) {
        Log::Write(Log::kError, L"Andockstreifen: Ausnahme beim Zeichnen");
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

DockLinkWindows::Entry::~Entry() {
    if (hwnd && IsWindow(hwnd)) {
        // The window must not paint from this entry once it is gone.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        DestroyWindow(hwnd);
    }
}

HWND DockLinkWindows::Window(size_t index) const { return index < m_entries.size() ? m_entries[index]->hwnd : nullptr; }

void DockLinkWindows::DestroyAll() { m_entries.clear(); }

void DockLinkWindows::Update(const std::vector<DockStrip>& strips, HWND host) {
    RegisterDockLinkClass();
    if (m_entries.size() > strips.size()) m_entries.resize(strips.size());
    while (m_entries.size() < strips.size())
        m_entries.push_back(std::make_unique<Entry>());

    for (size_t k = 0; k < strips.size(); ++k) {
        Entry& e = *m_entries[k];
        e.strip = strips[k];
        const RECT r = DockStripWindowRect(e.strip);
        if (!e.hwnd || !IsWindow(e.hwnd)) {
            e.hwnd = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT,
                                     kDockLinkClass, L"", WS_POPUP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
            if (!e.hwnd) continue;  // tried again on the next pass
            if (host) dhost::AttachToDesktop(e.hwnd, host, 255);
            SetLayeredWindowAttributes(e.hwnd, kDockLinkKey, 0, LWA_COLORKEY);
        }
        SetWindowLongPtrW(e.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&e.strip));
        POINT origin{r.left, r.top};
        if (host && GetParent(e.hwnd) == host) ScreenToClient(host, &origin);
        SetWindowPos(e.hwnd, nullptr, origin.x, origin.y, r.right - r.left, r.bottom - r.top,
                     SWP_SHOWWINDOW | SWP_NOACTIVATE);
        InvalidateRect(e.hwnd, nullptr, TRUE);
    }
}

}  // namespace korv

/*
 * Lets the user drag out a rectangle on an overlay and hands it to a callback. Begin opens the
 * window, shows the hint and takes the mouse capture; the mouse handlers move m_start and
 * m_current and repaint; End turns them into the result, hides the window and posts its closing. A
 * drag starts with a press on the overlay or, when the button was already held, once the mouse
 * leaves the press point. Points stay in client coordinates until RubberBandResult makes them
 * screen coordinates.
 */
#include "app/RubberBand.h"

#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/GdiObject.h"
#include "fw/PaintDc.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

namespace korv {

namespace {

constexpr int kHintText = 191;
constexpr int kHintBelowTop = 40;

// Reads both halves as signed, since under mouse capture a point can lie left of or above the
// client area.
POINT PointOf(LPARAM lp) { return POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}; }

HCURSOR CrossCursor() { return LoadCursorW(nullptr, IDC_CROSS); }

}  // namespace

RECT NormalizedFrame(POINT a, POINT b) {
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool IsFrameLargeEnough(POINT a, POINT b) {
    // Widened to long long so that the subtraction cannot overflow; the direction of the drag does
    // not matter. 60 by 40 passes, 59 by 200 does not.
    return std::abs(static_cast<long long>(a.x) - b.x) >= kRubberBandMinWidth &&
           std::abs(static_cast<long long>(a.y) - b.y) >= kRubberBandMinHeight;
}

RECT RubberBandResult(POINT start, POINT current, POINT origin, bool accept) {
    if (!accept) return RECT{0, 0, 0, 0};
    // With origin (-1920, 0), a drag from (100, 50) to (20, 200) gives left 20, top 50, right 100,
    // bottom 200, and after the offset -1900, 50, -1820, 200.
    RECT r = NormalizedFrame(start, current);
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

void PaintRubberBand(HDC dc, const RECT& client, bool dragging, const RECT& frame) {
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    if (!dragging) return;
    fw::GdiObject<HBRUSH> fill(CreateSolidBrush(kRubberBandFill));
    fw::GdiObject<HBRUSH> border(CreateSolidBrush(kRubberBandBorder));
    if (fill) FillRect(dc, &frame, fill.Get());
    if (border) FrameRect(dc, &frame, border.Get());
}

// Destroyed here because in the base destructor a virtual call would no longer reach this class's
// OnDestroy.
CRubberBandWnd::~CRubberBandWnd() { Destroy(); }

void CRubberBandWnd::OnDestroy() {
    DestroyHint();
    if (GetCapture() == Hwnd()) ReleaseCapture();
}

bool CRubberBandWnd::Begin(bool held, POINT pressPoint) {
    // One band per object: End runs only once, so a second overlay could
    // never be closed again, and an open one keeps its anchor.
    if (Hwnd() || m_ended) return false;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    m_origin = POINT{left, top};
    m_held = held;
    // The overlay starts at the virtual screen's corner, so subtracting that corner gives client
    // coordinates: x 100 with left -1920 becomes 2020.
    m_press = POINT{pressPoint.x - left, pressPoint.y - top};

    fw::WindowClassSpec cls;
    cls.name = kClassName;
    cls.cursor = CrossCursor();
    if (!RegisterWindowClass(cls)) return false;

    fw::WindowSpec spec;
    spec.className = kClassName;
    spec.title = kTitle;
    spec.style = WS_POPUP | WS_VISIBLE;
    spec.exStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    spec.x = left;
    spec.y = top;
    spec.width = width;
    spec.height = height;
    if (!Create(spec)) return false;
    // A layered window is not drawn until its attributes are set.
    SetLayeredWindowAttributes(Hwnd(), 0, kRubberBandAlpha, LWA_ALPHA);

    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    HMONITOR monitor = MonitorFromPoint(cursor, MONITOR_DEFAULTTONULL);
    if (!monitor) monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (monitor && GetMonitorInfoW(monitor, &info)) {
        const int middle = info.rcMonitor.left + (info.rcMonitor.right - info.rcMonitor.left) / 2;
        m_hint = ShowHint(Tr(kHintText), middle, info.rcMonitor.top + kHintBelowTop, true);
    }

    SetForegroundWindow(Hwnd());
    SetFocus(Hwnd());
    SetCapture(Hwnd());
    return true;
}

void CRubberBandWnd::End(bool accept) {
    // A second end (a click queued behind the first) would hand over a
    // second frame; the band ends once.
    if (m_ended) return;
    // Set before anything else, so a call that comes back in through the callback or a window
    // message returns above.
    m_ended = true;
    DestroyHint();
    const RECT result = RubberBandResult(m_start, m_current, m_origin, accept);
    if (Hwnd() && GetCapture() == Hwnd()) ReleaseCapture();
    ResultFn callback = m_callback;
    if (Hwnd()) {
        ShowWindow(Hwnd(), SW_HIDE);
        // Posted, because End can run inside this window's own message handler.
        PostMessageW(Hwnd(), WM_CLOSE, 0, 0);
    }
    // Through the copy: the owner may let go of this object in the callback.
    if (callback) callback(result);
}

void CRubberBandWnd::DestroyHint() {
    if (m_hint) DestroyWindow(m_hint);
    m_hint = nullptr;
}

LRESULT CRubberBandWnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT:
            return OnPaint();
        case WM_ERASEBKGND:
            return 1;
        case WM_SETCURSOR:
            SetCursor(CrossCursor());
            return TRUE;
        case WM_LBUTTONDOWN:
            return OnLButtonDown(PointOf(lp));
        case WM_MOUSEMOVE:
            return OnMouseMove(PointOf(lp));
        case WM_LBUTTONUP:
            return OnLButtonUp(PointOf(lp));
        case WM_RBUTTONDOWN:
            End(false);
            return 0;
        case WM_KEYDOWN:
            return OnKeyDown(wp);
        default:
            return Window::OnMessage(msg, wp, lp);
    }
}

LRESULT CRubberBandWnd::OnPaint() {
    fw::PaintDc dc(Hwnd());
    RECT client{};
    GetClientRect(Hwnd(), &client);
    PaintRubberBand(dc.Hdc(), client, m_dragging, NormalizedFrame(m_start, m_current));
    return 0;
}

LRESULT CRubberBandWnd::OnLButtonDown(POINT pt) {
    m_start = m_current = pt;
    m_dragging = true;
    InvalidateRect(Hwnd(), nullptr, TRUE);
    return 0;
}

LRESULT CRubberBandWnd::OnMouseMove(POINT pt) {
    if (m_dragging) {
        m_current = pt;
        InvalidateRect(Hwnd(), nullptr, FALSE);
        return 0;
    }
    // Without a held press, moves before a click on the overlay change nothing. The high bit tells
    // that the button is down right now.
    if (!m_held || !(GetAsyncKeyState(VK_LBUTTON) & 0x8000)) return 0;
    // Either axis is enough: 6 pixels do not start the frame, 7 do. It is anchored at the press,
    // so the distance already moved is not lost.
    if (std::abs(pt.x - m_press.x) > kRubberBandHoldSlop || std::abs(pt.y - m_press.y) > kRubberBandHoldSlop) {
        m_start = m_press;
        m_dragging = true;
        m_current = pt;
        InvalidateRect(Hwnd(), nullptr, FALSE);
    }
    return 0;
}

LRESULT CRubberBandWnd::OnLButtonUp(POINT pt) {
    if (!m_dragging) {
        // The held press ended without a drag: the overlay stays open and waits for a press on it.
        m_held = false;
        return 0;
    }
    m_current = pt;
    End(IsFrameLargeEnough(m_start, m_current));
    return 0;
}

LRESULT CRubberBandWnd::OnKeyDown(WPARAM key) {
    if (key == VK_ESCAPE) End(false);
    return 0;
}

}  // namespace korv

/*
 * Keeps a colour-keyed layered window in step with the area beneath it. CreateLayer makes it,
 * Place moves it and marks its contents lost, and Present draws two passes, composes them and
 * copies the changed rows. A WM_PAINT also marks the contents lost and asks the owner, through the
 * repaint callback, to compose again. m_shown mirrors the window's pixels and is trusted for
 * comparison only while m_shownLost is false.
 */
#include "area/IconLayerWnd.h"

#include "area/AreaPaintColors.h"
#include "area/IconLayerCompose.h"
#include "core/PaintHelpers.h"
#include "fw/ClientDc.h"
#include "fw/MemoryDc.h"
#include "fw/PaintDc.h"

#include <algorithm>

namespace {

// COLORREF holds red in its low byte, the reverse of the key's 0xRRGGBB, so the channels are taken
// apart and put together again.
COLORREF KeyColor() {
    return RGB((korv::kIconLayerColorKey >> 16) & 0xFF, (korv::kIconLayerColorKey >> 8) & 0xFF,
               korv::kIconLayerColorKey & 0xFF);
}

}  // namespace

CIconLayerWnd::CIconLayerWnd() = default;

CIconLayerWnd::~CIconLayerWnd() { Destroy(); }

bool CIconLayerWnd::CreateLayer(HWND parent, bool child, bool topmost, Repaint repaint) {
    fw::WindowClassSpec cls;
    cls.name = kClassName;
    cls.cursor = LoadCursorW(nullptr, IDC_ARROW);
    if (!RegisterWindowClass(cls)) return false;
    fw::WindowSpec spec;
    spec.className = kClassName;
    spec.style = WS_POPUP;
    spec.exStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | (topmost ? WS_EX_TOPMOST : 0);
    if (child) {
        spec.style = WS_CHILD | WS_CLIPSIBLINGS;
        spec.exStyle = WS_EX_LAYERED;
        spec.parent = parent;
    }
    // A placeholder size; Place gives the window its real rectangle.
    spec.width = 1;
    spec.height = 1;
    // Stored before Create, since messages can reach OnMessage while the window is still being
    // made.
    m_repaint = std::move(repaint);
    if (!Create(spec)) return false;
    // With LWA_COLORKEY alone the alpha argument of 0 is ignored, so pixels not in the key colour
    // stay opaque.
    SetLayeredWindowAttributes(Hwnd(), KeyColor(), 0, LWA_COLORKEY);
    return true;
}

void CIconLayerWnd::Place(HWND area, RECT r, bool shown) {
    if (!Hwnd()) return;
    if (!shown || IsRectEmpty(&r)) {
        ShowWindow(Hwnd(), SW_HIDE);
        return;
    }
    MapWindowPoints(area, nullptr, reinterpret_cast<POINT*>(&r), 2);
    // A child is positioned in its parent's client coordinates, a popup in screen coordinates.
    // GetParent also returns the owner of a popup, hence the style test.
    if (HWND parent = GetParent(Hwnd()); parent && (GetWindowLongPtrW(Hwnd(), GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    // SetWindowPos puts a window below the one it is given, so naming the area's upper neighbour
    // lands the layer between the two. If that neighbour is the layer itself, the order is already
    // right and must be left alone.
    HWND above = ::GetWindow(area, GW_HWNDPREV);
    UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE;
    if (above == Hwnd()) flags |= SWP_NOZORDER;
    // With nothing above, HWND_TOP keeps the layer over its area.
    SetWindowPos(Hwnd(), above ? above : HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
    // Makes the next Present copy the whole target; the invalidation brings the WM_PAINT that asks
    // for it.
    m_shownLost = true;
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

namespace {

void FillRect32(fw::MemoryDc& dib, const RECT& r, uint32_t rgb) {
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = dib.Bits() + static_cast<size_t>(y) * dib.Width();
        std::fill(row + r.left, row + r.right, rgb);
    }
}

}  // namespace

void CIconLayerWnd::Present(const RECT& client, const RECT& target, COLORREF background, const Pass& pass,
                            const RECT* dirty) {
    // Cleared first, so each early return reports that nothing was copied.
    m_lastCopy = RECT{};
    if (!Hwnd()) return;
    auto fresh = [&client](const std::unique_ptr<fw::MemoryDc>& dib) {
        return !dib || dib->Width() != client.right || dib->Height() != client.bottom;
    };
    // The buffers take client.right and client.bottom as their size, so the client rectangle must
    // start at (0, 0).
    if (fresh(m_black) || fresh(m_white)) {
        m_black = std::make_unique<fw::MemoryDc>(client.right, client.bottom);
        m_white = std::make_unique<fw::MemoryDc>(client.right, client.bottom);
        m_shownLost = true;
    }
    // Both are dropped, so the next call tries to make them again.
    if (!m_black->IsValid() || !m_white->IsValid()) {
        m_black.reset();
        m_white.reset();
        return;
    }
    const int width = target.right - target.left;
    const int height = target.bottom - target.top;
    if (width <= 0 || height <= 0) return;
    if (!EqualRect(&target, &m_shownTarget)) m_shownLost = true;
    // Only what needs drawing again is drawn: the part of the target the
    // caller names, all of it when the window lost what it showed.
    RECT part = target;
    if (dirty && !m_shownLost && !IntersectRect(&part, &target, dirty)) return;
    fw::MemoryDc& black = *m_black;
    fw::MemoryDc& white = *m_white;
    // GDI may still have drawing queued for these bitmaps; it must finish before the bits are
    // touched directly. The same holds after the passes, before the bits are read.
    GdiFlush();
    FillRect32(black, part, 0x000000);
    FillRect32(white, part, 0xFFFFFF);
    for (fw::MemoryDc* dib : {&black, &white}) {
        // The clip protects the pixels outside the part, and the saved state undoes it along with
        // DC settings the pass changed.
        const int saved = SaveDC(dib->Hdc());
        IntersectClipRect(dib->Hdc(), part.left, part.top, part.right, part.bottom);
        pass(dib->Hdc(), client);
        RestoreDC(dib->Hdc(), saved);
    }
    GdiFlush();
    const size_t stride = static_cast<size_t>(black.Width());
    for (int y = part.top; y < part.bottom; ++y) {
        const size_t offset = static_cast<size_t>(y) * stride + static_cast<size_t>(part.left);
        korv::ComposeIconLayer(black.Bits() + offset, white.Bits() + offset,
                               static_cast<size_t>(part.right - part.left), korv::RgbOf(background));
    }

    // The rows of the part that differ from what the window shows.
    const uint32_t* composed = black.Bits() + static_cast<size_t>(target.top) * stride + target.left;
    // Rows of the band count from the target's top. With the target at 20 and the part at 30 to 50
    // the band is 10 to 30; changes found in its rows 3 to 5 narrow it to 13 to 15.
    korv::RowBand band{part.top - target.top, part.bottom - target.top};
    // Here the part is the whole target, because `dirty` is ignored while the contents are lost.
    // The mirror can therefore be resized and filled completely.
    if (m_shownLost) {
        m_shown.assign(static_cast<size_t>(width) * height, 0);
        band = korv::RowBand{0, height};
    } else {
        const int left = part.left - target.left;
        const korv::RowBand changed =
            korv::ChangedRows(composed + static_cast<size_t>(band.first) * stride + left, stride,
                              m_shown.data() + static_cast<size_t>(band.first) * width + left,
                              static_cast<size_t>(width), part.right - part.left, band.end - band.first);
        if (changed.Empty()) return;
        band = korv::RowBand{band.first + changed.first, band.first + changed.end};
    }
    const int left = part.left - target.left;
    const int right = part.right - target.left;
    // The mirror takes the same rows and columns as the copy below, or later comparisons would
    // miss changes.
    for (int y = band.first; y < band.end; ++y)
        std::copy(composed + static_cast<size_t>(y) * stride + left, composed + static_cast<size_t>(y) * stride + right,
                  m_shown.data() + static_cast<size_t>(y) * width + left);
    m_shownTarget = target;
    m_shownLost = false;
    m_lastCopy = RECT{left, band.first, right, band.end};
    fw::ClientDc layerDc(Hwnd());
    BitBlt(layerDc.Hdc(), m_lastCopy.left, m_lastCopy.top, m_lastCopy.right - m_lastCopy.left,
           m_lastCopy.bottom - m_lastCopy.top, black.Hdc(), target.left + m_lastCopy.left, target.top + m_lastCopy.top,
           SRCCOPY);
}

LRESULT CIconLayerWnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            {
                // The inner scope ends the paint before the callback runs, so the exposed region
                // is already validated and WM_PAINT does not repeat.
                fw::PaintDc paint(Hwnd());
            }
            m_shownLost = true;
            if (m_repaint) m_repaint();
            return 0;
        }
        // Claims the erase as done: wiping the window first would flicker and destroy pixels
        // Present does not copy again.
        case WM_ERASEBKGND:
            return 1;
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        default:
            return fw::Window::OnMessage(msg, wp, lp);
    }
}

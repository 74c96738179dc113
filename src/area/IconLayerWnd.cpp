#include "area/IconLayerWnd.h"

#include "area/AreaPaintColors.h"
#include "area/IconLayerCompose.h"
#include "area/PaintHelpers.h"
#include "fw/ClientDc.h"
#include "fw/MemoryDc.h"
#include "fw/PaintDc.h"

namespace {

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
    spec.width = 1;
    spec.height = 1;
    m_repaint = std::move(repaint);
    if (!Create(spec)) return false;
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
    if (HWND parent = GetParent(Hwnd()); parent && (GetWindowLongPtrW(Hwnd(), GWL_STYLE) & WS_CHILD))
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    HWND above = ::GetWindow(area, GW_HWNDPREV);
    UINT flags = SWP_SHOWWINDOW | SWP_NOACTIVATE;
    if (above == Hwnd()) flags |= SWP_NOZORDER;
    // With nothing above, HWND_TOP keeps the layer over its area.
    SetWindowPos(Hwnd(), above ? above : HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top, flags);
    InvalidateRect(Hwnd(), nullptr, FALSE);
}

void CIconLayerWnd::Present(const RECT& client, const RECT& target, COLORREF background, const Pass& pass) {
    if (!Hwnd()) return;
    auto fresh = [&client](const std::unique_ptr<fw::MemoryDc>& dib) {
        return !dib || dib->Width() != client.right || dib->Height() != client.bottom;
    };
    if (fresh(m_black) || fresh(m_white)) {
        m_black = std::make_unique<fw::MemoryDc>(client.right, client.bottom);
        m_white = std::make_unique<fw::MemoryDc>(client.right, client.bottom);
    }
    if (!m_black->IsValid() || !m_white->IsValid()) {
        m_black.reset();
        m_white.reset();
        return;
    }
    fw::MemoryDc& black = *m_black;
    fw::MemoryDc& white = *m_white;
    korv::FillBuffer(black, 0x000000);
    korv::FillBuffer(white, 0xFFFFFF);
    pass(black.Hdc(), client);
    pass(white.Hdc(), client);
    GdiFlush();
    // Only the target is copied to the layer, so only its pixels are composed.
    const size_t stride = static_cast<size_t>(black.Width());
    for (int y = target.top; y < target.bottom; ++y) {
        const size_t offset = static_cast<size_t>(y) * stride + static_cast<size_t>(target.left);
        korv::ComposeIconLayer(black.Bits() + offset, white.Bits() + offset,
                               static_cast<size_t>(target.right - target.left), korv::RgbOf(background));
    }
    fw::ClientDc layerDc(Hwnd());
    BitBlt(layerDc.Hdc(), 0, 0, target.right - target.left, target.bottom - target.top, black.Hdc(), target.left,
           target.top, SRCCOPY);
}

LRESULT CIconLayerWnd::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_PAINT: {
            {
                fw::PaintDc paint(Hwnd());
            }
            if (m_repaint) m_repaint();
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_NCHITTEST:
            return HTTRANSPARENT;
        default:
            return fw::Window::OnMessage(msg, wp, lp);
    }
}

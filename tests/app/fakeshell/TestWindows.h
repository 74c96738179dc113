// Small windows of the test process for the desktop tests.
#pragma once

#include "fw/Window.h"

#include <vector>

namespace fakeshell {

// A popup at a screen rectangle that notes the messages it gets.
class PlainWindow : public fw::Window {
public:
    static constexpr const wchar_t* kClass = L"KorvTestPlain";

    bool CreateAt(const RECT& r, DWORD exStyle = WS_EX_LAYERED | WS_EX_TOOLWINDOW, DWORD style = WS_POPUP) {
        fw::WindowClassSpec cls;
        cls.name = kClass;
        cls.background = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        if (!RegisterWindowClass(cls)) return false;
        fw::WindowSpec spec;
        spec.className = kClass;
        spec.style = style;
        spec.exStyle = exStyle;
        spec.x = r.left;
        spec.y = r.top;
        // The spec takes a size where the RECT holds edges: left 40 and right 740 give a width of
        // 700.
        spec.width = r.right - r.left;
        spec.height = r.bottom - r.top;
        if (!Create(spec)) return false;
        // A layered window stays invisible until its attributes are set; 255 shows it fully opaque
        // and makes LayeredAlpha answer 255.
        if (exStyle & WS_EX_LAYERED) SetLayeredWindowAttributes(Hwnd(), 0, 255, LWA_ALPHA);
        return true;
    }

    std::vector<UINT> seen;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        seen.push_back(msg);
        return Window::OnMessage(msg, wp, lp);
    }
};

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline RECT ScreenRectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

// Gives -1 when the window has no layered attributes or they carry no alpha. That keeps "no alpha"
// apart from an alpha of 0, which is a valid, fully transparent value.
inline int LayeredAlpha(HWND w) {
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA)) return -1;
    return alpha;
}

}  // namespace fakeshell

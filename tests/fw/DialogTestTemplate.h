// Dialog templates built in memory for test fixtures, and the window set-up
// that GUI tests share: common controls, GDI+, pumping and pixel reads.
#pragma once

#include "fw/MemoryDc.h"
#include "fw/Win32.h"

#include <commctrl.h>
#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace korvtest {

// Classes by their predefined atoms, the others by name.
inline const wchar_t* const kButtonClass = L"\xFFFF\x0080";
inline const wchar_t* const kEditClass = L"\xFFFF\x0081";
inline const wchar_t* const kStaticClass = L"\xFFFF\x0082";
inline const wchar_t* const kListBoxClass = L"\xFFFF\x0083";
inline const wchar_t* const kComboBoxClass = L"\xFFFF\x0085";

// A DLGTEMPLATE with DS_SETFONT: add items, then pass Data() to
// fw::DialogTemplate::FromMemory.
class DialogTemplateBuilder {
public:
    DialogTemplateBuilder(DWORD style, short cx, short cy, const std::wstring& title = L"",
                          const std::wstring& face = L"MS Shell Dlg", WORD pointSize = 9)
        : m_style(style | DS_SETFONT), m_cx(cx), m_cy(cy), m_title(title), m_face(face), m_pointSize(pointSize) {}

    // `className` is one of the k...Class atoms above or a class name.
    DialogTemplateBuilder& Add(const wchar_t* className, int id, const std::wstring& text, DWORD style, short x,
                               short y, short cx, short cy, DWORD exStyle = 0) {
        m_items.push_back({className, id, text, style | WS_CHILD | WS_VISIBLE, exStyle, x, y, cx, cy});
        return *this;
    }

    const DLGTEMPLATE* Data() {
        Build();
        return reinterpret_cast<const DLGTEMPLATE*>(m_words.data());
    }

private:
    struct Item {
        const wchar_t* className;
        int id;
        std::wstring text;
        DWORD style;
        DWORD exStyle;
        short x, y, cx, cy;
    };

    void Word(WORD w) { m_words.push_back(w); }
    void Dword(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void String(const wchar_t* s) {
        for (; *s; ++s)
            Word(static_cast<WORD>(*s));
        Word(0);
    }
    void AlignDword() {
        if (m_words.size() % 2) Word(0);
    }

    void Build() {
        m_words.clear();
        Dword(m_style);
        Dword(0);
        Word(static_cast<WORD>(m_items.size()));
        Word(0);
        Word(0);
        Word(static_cast<WORD>(m_cx));
        Word(static_cast<WORD>(m_cy));
        Word(0);  // no menu
        Word(0);  // default class
        String(m_title.c_str());
        Word(m_pointSize);
        String(m_face.c_str());
        for (const Item& it : m_items) {
            AlignDword();
            Dword(it.style);
            Dword(it.exStyle);
            Word(static_cast<WORD>(it.x));
            Word(static_cast<WORD>(it.y));
            Word(static_cast<WORD>(it.cx));
            Word(static_cast<WORD>(it.cy));
            Word(static_cast<WORD>(it.id));
            if (it.className[0] == 0xFFFF) {
                Word(0xFFFF);
                Word(static_cast<WORD>(it.className[1]));
            } else {
                String(it.className);
            }
            String(it.text.c_str());
            Word(0);  // no creation data
        }
    }

    DWORD m_style;
    short m_cx, m_cy;
    std::wstring m_title;
    std::wstring m_face;
    WORD m_pointSize;
    std::vector<Item> m_items;
    std::vector<WORD> m_words;
};

// Common controls and GDI+ for the whole test program, set up once.
inline void EnsureGuiEnvironment() {
    static const bool ready = [] {
        INITCOMMONCONTROLSEX icc{};
        icc.dwSize = sizeof(icc);
        icc.dwICC = ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_DATE_CLASSES;
        InitCommonControlsEx(&icc);
        Gdiplus::GdiplusStartupInput input;
        ULONG_PTR token = 0;
        Gdiplus::GdiplusStartup(&token, &input, nullptr);
        return true;
    }();
    (void)ready;
}

// Whether the program runs with the common controls 6 manifest: only then do
// buttons send custom-draw notifications and task dialogs work. Wine reports
// version 5.81 for both libraries, so the buttons are asked themselves.
inline bool HasCommonControls6() {
    static const bool v6 = [] {
        static bool customDraw = false;
        HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 40, nullptr, nullptr, nullptr, nullptr);
        if (!parent) return false;
        SetWindowSubclass(
            parent,
            [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR) -> LRESULT {
                if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lp)->code == NM_CUSTOMDRAW) customDraw = true;
                return DefSubclassProc(hwnd, msg, wp, lp);
            },
            1, 0);
        HWND button = CreateWindowExW(0, L"BUTTON", L"x", WS_CHILD | BS_PUSHBUTTON, 0, 0, 60, 20, parent, nullptr,
                                      nullptr, nullptr);
        {
            fw::MemoryDc dc(60, 20);
            SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.Hdc()), PRF_CLIENT);
        }
        DestroyWindow(parent);
        return customDraw;
    }();
    return v6;
}

// Handles every message that is waiting, without blocking.
inline void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Paints the window and its children now.
inline void PaintNow(HWND hwnd) {
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
}

// A pixel of what the window shows, at client coordinates of `window`.
inline COLORREF ScreenPixel(HWND window, int x, int y) {
    POINT pt{x, y};
    ClientToScreen(window, &pt);
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, pt.x, pt.y);
    ReleaseDC(nullptr, screen);
    return c;
}

// A control's window rectangle in its parent's client coordinates.
inline RECT RectInParent(HWND control) {
    RECT rc{};
    GetWindowRect(control, &rc);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

// "0xRRGGBB" for messages.
inline std::string Hex(COLORREF c) {
    char buf[16];
    snprintf(buf, sizeof(buf), "0x%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return buf;
}

}  // namespace korvtest

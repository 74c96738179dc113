/*
 * Checks a dialog's layout by measuring, without drawing anything. For a visible control it
 * derives the rectangle and DrawText format the control uses from its class and style, measures
 * the text with the control's font, and compares the two sizes. Afterwards it compares the visible
 * controls with one another in their parent's coordinates.
 */
#include "support/TextFit.h"

#include "core/ThemedControls.h"
#include "fw/WindowText.h"

namespace korvtest {

namespace {

std::wstring ClassOf(HWND control) {
    wchar_t name[64] = {};
    GetClassNameW(control, name, 64);
    return name;
}

std::string Describe(int id, const RECT& need, const RECT& room) {
    return std::to_string(id) + ": the text needs " + std::to_string(need.right - need.left) + "x" +
           std::to_string(need.bottom - need.top) + ", has " + std::to_string(room.right - room.left) + "x" +
           std::to_string(room.bottom - room.top);
}

// Where the control draws its text and how; false for controls without a text of their own.
bool TextRoom(HWND control, RECT& room, UINT& format) {
    RECT client{};
    GetClientRect(control, &client);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    const float scale = fw::DpiScale(fw::DpiOf(control));
    const std::wstring cls = ClassOf(control);
    // Window class names ignore case, so the comparison does too.
    if (_wcsicmp(cls.c_str(), L"Static") == 0) {
        // The static kinds are values within a mask, not single bits, so they are compared whole.
        // Icons, frames and owner-drawn statics end here.
        const LONG kind = style & SS_TYPEMASK;
        if (kind != SS_LEFT && kind != SS_CENTER && kind != SS_RIGHT && kind != SS_LEFTNOWORDWRAP) return false;
        room = client;
        // Wrapping text may use several lines of the rectangle; SS_LEFTNOWORDWRAP is measured as a
        // single line, so that one too long shows up as too wide.
        format = (kind == SS_LEFTNOWORDWRAP ? DT_SINGLELINE : DT_WORDBREAK) | DT_EXPANDTABS;
        if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
        return true;
    }
    if (_wcsicmp(cls.c_str(), L"Button") != 0) return false;
    const LONG kind = style & BS_TYPEMASK;
    const bool multiline = (style & BS_MULTILINE) != 0;
    if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
        room = korv::PushButtonTextRect(client, scale);
    } else if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON ||
               kind == BS_3STATE || kind == BS_AUTO3STATE) {
        room = korv::CheckTextRect(client, scale);
    } else {
        // Group boxes and owner-drawn buttons, among others, are not measured.
        return false;
    }
    format = multiline ? DT_WORDBREAK : DT_SINGLELINE;
    return true;
}

}  // namespace

RECT TextExtent(HWND control, const std::wstring& text, UINT format, int width) {
    RECT r{0, 0, width, 0};
    HDC dc = GetDC(control);
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    // DT_CALCRECT only changes the rectangle. A wrapping format keeps the width and grows
    // downwards, but a single word wider than the rectangle widens it; a single line gets its full
    // width. So the caller has to compare both directions.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
    // The control's font is not this function's to delete; it is only taken out of the DC before
    // the DC goes back.
    if (old) SelectObject(dc, old);
    ReleaseDC(control, dc);
    return r;
}

RECT RectInParent(HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    // A RECT is passed as its two corner points, hence the count of 2; null as the source window
    // means screen coordinates.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

bool Overlap(const RECT& a, const RECT& b) {
    RECT both{};
    // Edges that merely touch do not overlap: 0,0,10,10 and 10,0,20,10 have an empty intersection.
    return IntersectRect(&both, &a, &b) != FALSE;
}

std::vector<std::string> LayoutProblems(HWND dialog, const std::vector<int>& ids) {
    std::vector<std::string> problems;
    std::vector<std::pair<int, HWND>> shown;
    for (int id : ids) {
        HWND control = GetDlgItem(dialog, id);
        if (!control) {
            problems.push_back(std::to_string(id) + ": no such control");
            continue;
        }
        if (!IsWindowVisible(control)) continue;
        // Listed before the text is looked at, so that edit fields and controls without text still
        // take part in the overlap check.
        shown.emplace_back(id, control);
        RECT room{};
        UINT format = 0;
        const std::wstring text = fw::WindowText(control);
        if (text.empty() || !TextRoom(control, room, format)) continue;
        const int width = room.right - room.left;
        const RECT need = TextExtent(control, text, format, width);
        if (need.right - need.left > width || need.bottom - need.top > room.bottom - room.top)
            problems.push_back(Describe(id, need, room));
    }
    // Starting j after i compares a pair once and no control with itself.
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (Overlap(RectInParent(shown[i].second), RectInParent(shown[j].second)))
                problems.push_back(std::to_string(shown[i].first) + " and " + std::to_string(shown[j].first) +
                                   " overlap");
    return problems;
}

}  // namespace korvtest

// The panel's paint pass: one off-screen bitmap copied at once.
#include "notes/panel/NotePanel.h"

#include "core/Texts.h"

namespace korv {

void CNotePanel::OnPaint() {
    PAINTSTRUCT ps;
    HDC target = BeginPaint(Hwnd(), &ps);
    RECT client{};
    GetClientRect(Hwnd(), &client);
    if (target && client.right > 0 && client.bottom > 0) {
        HDC dc = CreateCompatibleDC(target);
        HBITMAP bmp = CreateCompatibleBitmap(target, client.right, client.bottom);
        const HGDIOBJ oldBmp = SelectObject(dc, bmp);
        HBRUSH back = CreateSolidBrush(m_back);
        FillRect(dc, &client, back);
        DeleteObject(back);
        SetBkMode(dc, TRANSPARENT);
        const HGDIOBJ oldFont = SelectObject(dc, m_areaFont);
        SetTextColor(dc, m_text);
        if (!IsRectEmpty(&m_layout.empty) && m_storeOpen) {
            RECT r = m_layout.empty;
            DrawTextW(dc, Tr(1166), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
        const int h = Scale(46);
        const RECT& rows = m_layout.rows;
        const auto& visible = m_list.Visible();
        for (size_t i = 0; i < visible.size(); ++i) {
            RECT row{rows.left + Scale(10), rows.top + h * static_cast<int>(i) - m_scroll, rows.right - Scale(8), 0};
            row.bottom = row.top + h;
            if (row.bottom <= rows.top) continue;
            if (row.top >= rows.bottom) break;
            DrawTextW(dc, visible[i].displayTitle.c_str(), -1, &row, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
        }
        SelectObject(dc, oldFont);
        BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
        SelectObject(dc, oldBmp);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    EndPaint(Hwnd(), &ps);
}

}  // namespace korv

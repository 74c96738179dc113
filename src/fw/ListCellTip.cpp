/*
 * Follows the mouse over a list view and gives one tooltip the text of the cell under it when that
 * text is cut off. Attach comes first: it makes the tooltip and registers the list as its tool.
 * RelayEvent then hit-tests mouse moves, asks CellText for a new text when the row or column
 * changes, and hands the message to the tooltip for its timing.
 */
#include "fw/ListCellTip.h"

#include "fw/Window.h"

#include <commctrl.h>
#include <uxtheme.h>

namespace fw {

namespace {

constexpr int kMaxTipWidth = 800;
constexpr int kInitialDelayMs = 500;
constexpr int kAutoPopMs = 15000;
// The list's own padding around a cell's text.
constexpr int kCellPadding = 12;

// The tooltip control finds a tool by hwnd and uId together, so adding it and updating its text
// must both build the pair here.
TTTOOLINFOW ToolOf(HWND list, const wchar_t* text) {
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_IDISHWND;
    info.hwnd = GetParent(list);
    info.uId = reinterpret_cast<UINT_PTR>(list);
    info.lpszText = const_cast<wchar_t*>(text);
    return info;
}

}  // namespace

ListCellTip::~ListCellTip() {
    // The tooltip is owned by the list's parent and is destroyed with it, so the handle may be
    // dead by now.
    if (m_tip && IsWindow(m_tip)) DestroyWindow(m_tip);
}

void ListCellTip::Attach(HWND list, bool dark) {
    m_list = list;
    m_row = m_column = -1;
    if (m_tip || !list) return;
    m_tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetParent(list), nullptr,
                            ModuleInstance(), nullptr);
    if (!m_tip) return;
    if (dark) SetWindowTheme(m_tip, L"DarkMode_Explorer", nullptr);
    SendMessageW(m_tip, TTM_SETMAXTIPWIDTH, 0, kMaxTipWidth);
    TTTOOLINFOW info = ToolOf(list, L"");
    SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
    SendMessageW(m_tip, TTM_SETDELAYTIME, TTDT_INITIAL, kInitialDelayMs);
    SendMessageW(m_tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kAutoPopMs);
    SendMessageW(m_tip, TTM_ACTIVATE, TRUE, 0);
}

void ListCellTip::RelayEvent(const MSG& msg) {
    if (!m_list || !m_tip || msg.hwnd != m_list) return;
    if (msg.message == WM_MOUSEMOVE) {
        LVHITTESTINFO hit{};
        // Through short, because client coordinates can be negative: 0xFFFF must become -1, not
        // 65535.
        hit.pt = {static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
        SendMessageW(m_list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        const int row = hit.iItem;
        // Beside the rows the column is forced to -1 too, so the whole empty area counts as one
        // cell.
        const int column = row < 0 ? -1 : hit.iSubItem;
        if (row != m_row || column != m_column) {
            m_row = row;
            m_column = column;
            SendMessageW(m_tip, TTM_POP, 0, 0);
            const std::wstring text = CellText(row, column);
            TTTOOLINFOW info = ToolOf(m_list, text.c_str());
            SendMessageW(m_tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
        }
    } else if (msg.message == WM_MOUSELEAVE) {
        m_row = m_column = -1;
    }
    MSG copy = msg;
    SendMessageW(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&copy));
}

std::wstring ListCellTip::CellText(int row, int column) const {
    if (!m_list || row < 0 || column < 0) return {};
    wchar_t buffer[1024] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = static_cast<int>(std::size(buffer));
    SendMessageW(m_list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    const std::wstring text = buffer;
    if (text.empty()) return {};
    RECT label{};
    // The message reads its input from the rectangle it fills: the column in top, the wanted part
    // in left.
    label.top = column;
    label.left = LVIR_LABEL;
    if (!SendMessageW(m_list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&label)))
        return {};
    const int width =
        static_cast<int>(SendMessageW(m_list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
    // A label 100 pixels wide holds a text of 88 (88 + 12 is not more than 100) and gives no tip;
    // a text of 89 gives one.
    return label.right - label.left < width + kCellPadding ? text : std::wstring();
}

}  // namespace fw

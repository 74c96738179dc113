// The full text of a list-view cell that its column cuts off, as a tooltip
// over the list. The owner attaches the list once and relays every message
// from its PreTranslateMessage. UI thread only.
#pragma once

#include "fw/Win32.h"

#include <string>

namespace fw {

class ListCellTip {
public:
    ListCellTip() = default;
    ~ListCellTip();
    ListCellTip(const ListCellTip&) = delete;
    ListCellTip& operator=(const ListCellTip&) = delete;

    // The tooltip is made once, owned by the list's parent; `dark` gives it
    // the dark theme of the dialog palette.
    void Attach(HWND list, bool dark);
    // Messages for other windows than the list pass untouched.
    void RelayEvent(const MSG& msg);
    // The cell's text when its label is too narrow for it, else empty.
    std::wstring CellText(int row, int column) const;

    HWND Tooltip() const { return m_tip; }
    int HoveredRow() const { return m_row; }
    int HoveredColumn() const { return m_column; }

private:
    HWND m_list = nullptr;
    HWND m_tip = nullptr;
    int m_row = -1;
    int m_column = -1;
};

}  // namespace fw

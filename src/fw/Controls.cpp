/*
 * Wraps standard and common controls so that dialog code can work with strings, indexes and
 * optionals instead of window messages. A control is first bound to its window by dialog and id,
 * while a tooltip creates its own; after that the methods ask the window each time rather than
 * keep a copy of its texts, counts or selection. Error answers from the messages are mostly turned
 * into -1, 0, an empty value or nullopt. Two helpers at the top serve the combo box, list box and
 * edit box: one reads an item's text, the other parses a number.
 */
#include "fw/Controls.h"

#include "fw/Window.h"

#include <algorithm>
#include <cwchar>

namespace fw {

namespace {

// Asks for the length, then for the text, using the message pair of a combo box or list box. The
// buffer has one extra place for the terminator the control writes: "abc" needs 4, and the resize
// cuts it back to 3. The length message may answer more than the real length, so the count from
// the second message decides the final size.
std::wstring ReadItemText(HWND hwnd, UINT lengthMsg, UINT textMsg, int index) {
    if (!hwnd || index < 0) return {};
    const LRESULT n = SendMessageW(hwnd, lengthMsg, static_cast<WPARAM>(index), 0);
    if (n <= 0) return {};  // also LB_ERR / CB_ERR
    std::wstring text(static_cast<size_t>(n) + 1, L'\0');
    const LRESULT got = SendMessageW(hwnd, textMsg, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return text;
}

// Accepts spaces or tabs around an optional sign and decimal digits, and nothing else. " -42 " is
// narrowed to "-42", the sign is noted, value grows from 4 to 42 and is then negated. Blank text,
// a lone sign, other characters and values outside int give nullopt.
std::optional<int> ParseInt(const std::wstring& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    size_t end = text.size();
    while (end > i && (text[end - 1] == L' ' || text[end - 1] == L'\t'))
        --end;
    if (i == end) return std::nullopt;
    bool negative = false;
    if (text[i] == L'-' || text[i] == L'+') {
        negative = text[i] == L'-';
        ++i;
    }
    if (i == end) return std::nullopt;
    long long value = 0;
    for (; i < end; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        value = value * 10 + (text[i] - L'0');
        // Tested after each digit, so a long run of digits cannot overflow value. The limit is one
        // above the largest int, because the magnitude of -2147483648 must get through.
        if (value > 2147483648LL) return std::nullopt;
    }
    if (negative) value = -value;
    // With the sign applied, 2147483648 is refused while -2147483648 passes.
    if (value > 2147483647LL || value < -2147483648LL) return std::nullopt;
    return static_cast<int>(value);
}

}  // namespace

// A missing dialog or an unknown id leaves the handle null, which the methods below test before
// they act on the window.
void Control::Attach(HWND dialog, int id) { m_hwnd = dialog ? GetDlgItem(dialog, id) : nullptr; }

void Control::SetText(const std::wstring& text) const {
    if (m_hwnd) SetWindowTextW(m_hwnd, text.c_str());
}

void Control::Enable(bool enabled) const {
    if (m_hwnd) EnableWindow(m_hwnd, enabled ? TRUE : FALSE);
}

bool Control::IsEnabled() const { return m_hwnd && IsWindowEnabled(m_hwnd); }

void Control::Show(bool visible) const {
    if (m_hwnd) ShowWindow(m_hwnd, visible ? SW_SHOW : SW_HIDE);
}

// Reads the control's own style bit, so a shown control on a hidden parent still counts as
// visible; IsWindowVisible would say no.
bool Control::IsVisible() const { return m_hwnd && (GetWindowLongW(m_hwnd, GWL_STYLE) & WS_VISIBLE); }

void Control::Focus() const {
    if (!m_hwnd) return;
    // In a dialog the dialog manager moves the focus, keeping the default button right.
    HWND parent = GetParent(m_hwnd);
    if (parent) {
        // TRUE says that wParam is the handle of the control to focus, not a direction to move in.
        SendMessageW(parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_hwnd), TRUE);
    } else {
        SetFocus(m_hwnd);
    }
}

void EditBox::SetCueBanner(const std::wstring& text) const {
    // TRUE keeps the cue visible while the empty box has the focus; it goes only when text is
    // entered.
    Send(EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

std::optional<int> EditBox::Int() const { return ParseInt(Text()); }

void EditBox::SetInt(int value) const { SetText(std::to_wstring(value)); }

// The control picks the index, which in a sorted box need not be the last, so the data is attached
// at the index it answers. Negative answers cover both a general error and lack of memory.
int ComboBox::Add(const std::wstring& text, LPARAM data) const {
    const LRESULT index = Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) return -1;
    Send(CB_SETITEMDATA, static_cast<WPARAM>(index), data);
    return static_cast<int>(index);
}

int ComboBox::Count() const {
    const LRESULT n = Send(CB_GETCOUNT);
    return n < 0 ? 0 : static_cast<int>(n);
}

int ComboBox::Selected() const {
    // Without a window the answer has to be -1, since 0 is a valid index.
    if (!m_hwnd) return -1;
    const LRESULT sel = Send(CB_GETCURSEL);
    return sel == CB_ERR ? -1 : static_cast<int>(sel);
}

std::wstring ComboBox::ItemText(int index) const { return ReadItemText(m_hwnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, index); }

LPARAM ComboBox::ItemData(int index) const {
    const LRESULT data = Send(CB_GETITEMDATA, static_cast<WPARAM>(index));
    // CB_ERR is -1, so stored data of -1 cannot be told from an error and reads back as 0.
    return data == CB_ERR ? 0 : data;
}

int ComboBox::FindExact(const std::wstring& text) const {
    if (!m_hwnd) return -1;
    // Starting at -1 searches the whole list from its first item. The entire string must match,
    // but case is ignored.
    const LRESULT index = Send(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

int ListBox::Add(const std::wstring& text, LPARAM data) const {
    const LRESULT index = Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (index < 0) return -1;
    Send(LB_SETITEMDATA, static_cast<WPARAM>(index), data);
    return static_cast<int>(index);
}

// Puts the text at the given index even in a sorted list, unlike Add; an index of -1 appends. No
// item data is set.
int ListBox::Insert(int index, const std::wstring& text) const {
    const LRESULT at = Send(LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
    return at < 0 ? -1 : static_cast<int>(at);
}

int ListBox::Count() const {
    const LRESULT n = Send(LB_GETCOUNT);
    return n < 0 ? 0 : static_cast<int>(n);
}

int ListBox::Selected() const {
    if (!m_hwnd) return -1;
    const LRESULT sel = Send(LB_GETCURSEL);
    return sel == LB_ERR ? -1 : static_cast<int>(sel);
}

// For lists with multiple selection. A single-selection list answers LB_GETSELCOUNT with an error,
// so the result is empty there and Selected is the call to use.
std::vector<int> ListBox::SelectedItems() const {
    std::vector<int> items;
    const LRESULT n = Send(LB_GETSELCOUNT);
    if (n <= 0) return items;
    items.resize(static_cast<size_t>(n));
    const LRESULT got = Send(LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(items.data()));
    // Keeps only the entries the control really filled in.
    items.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return items;
}

std::wstring ListBox::ItemText(int index) const { return ReadItemText(m_hwnd, LB_GETTEXTLEN, LB_GETTEXT, index); }

LPARAM ListBox::ItemData(int index) const {
    const LRESULT data = Send(LB_GETITEMDATA, static_cast<WPARAM>(index));
    return data == LB_ERR ? 0 : data;
}

// Appends the column: the current column count is the index of the new one.
int ListView::AddColumn(const std::wstring& text, int width, int format) const {
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = format;
    column.cx = width;
    // The structure's text pointer is not const because it also serves for reading text back; an
    // insert only reads from it.
    column.pszText = const_cast<wchar_t*>(text.c_str());
    const int index = ColumnCount();
    const LRESULT at = Send(LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
    return at < 0 ? -1 : static_cast<int>(at);
}

// The count comes from the header control, which holds one item per column; without a header it is
// 0.
int ListView::ColumnCount() const {
    HWND header = reinterpret_cast<HWND>(Send(LVM_GETHEADER));
    if (!header) return 0;
    const LRESULT n = SendMessageW(header, HDM_GETITEMCOUNT, 0, 0);
    return n < 0 ? 0 : static_cast<int>(n);
}

// An index beyond the end appends. In a list with a sort style the row may land elsewhere, so
// callers should use the returned index.
int ListView::InsertItem(int index, const std::wstring& text, LPARAM data) const {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    item.lParam = data;
    const LRESULT at = Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return at < 0 ? -1 : static_cast<int>(at);
}

// The row travels in wParam, so the structure carries only column and text. Column 0 is the item's
// own label.
void ListView::SetItemText(int item, int column, const std::wstring& text) const {
    LVITEMW lv{};
    lv.iSubItem = column;
    lv.pszText = const_cast<wchar_t*>(text.c_str());
    Send(LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
}

std::wstring ListView::ItemText(int item, int column) const {
    if (!m_hwnd || item < 0) return {};
    // LVM_GETITEMTEXT gives no length: grow until the text fits.
    for (size_t size = 256; size <= 65536; size *= 4) {
        std::wstring buffer(size, L'\0');
        LVITEMW lv{};
        lv.iSubItem = column;
        lv.pszText = buffer.data();
        lv.cchTextMax = static_cast<int>(size);
        const LRESULT n = Send(LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
        // A count of size - 1 may mean a cut text, so only a shorter one is taken as complete. A
        // text of 300 characters fills 255 places of the first buffer, and the next try, with
        // 1024, returns it whole. Texts too long for the last size, 65536, come back empty.
        if (n < static_cast<LRESULT>(size) - 1) {
            buffer.resize(n > 0 ? static_cast<size_t>(n) : 0);
            return buffer;
        }
    }
    return {};
}

LPARAM ListView::ItemData(int item) const {
    LVITEMW lv{};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    // An item that cannot be read gives 0, the same as an item whose data is 0.
    return Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv)) ? lv.lParam : 0;
}

int ListView::Count() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }

int ListView::Selected() const {
    if (!m_hwnd) return -1;
    // The search starts before the first row, so with several rows selected the lowest index is
    // returned; -1 means none.
    return static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

std::vector<int> ListView::SelectedItems() const {
    std::vector<int> items;
    if (!m_hwnd) return items;
    // Each search begins after the row just found, so the indexes come in ascending order and -1
    // ends the loop.
    for (int i = static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); i >= 0;
         i = static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) {
        items.push_back(i);
    }
    return items;
}

void ListView::SizeColumnsToClient(std::initializer_list<int> percents) const {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    // Room for a vertical scroll bar is set aside even if none is showing, so that one appearing
    // later does not push the columns out of view.
    const int width = client.right - client.left - GetSystemMetrics(SM_CXVSCROLL);
    int column = 0;
    // Percentages go to the columns in order, and the division drops fractions: 33 percent of 250
    // is 82.
    for (int percent : percents)
        SetColumnWidth(column++, width * percent / 100);
}

// Makes the item the only selected row, focuses it and scrolls to it. A negative item just clears
// the selection and leaves the focus alone.
void ListView::Select(int item) const {
    LVITEMW clear{};
    clear.stateMask = LVIS_SELECTED;
    // An index of -1 addresses all rows; the mask names the bit to change, and the zero state
    // clears it.
    Send(LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&clear));
    if (item < 0) return;
    LVITEMW lv{};
    lv.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    lv.state = LVIS_SELECTED | LVIS_FOCUSED;
    Send(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
    Send(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), FALSE);
}

// Gives the list a new row count and returns it to row 0, selected, focused and in view. The old
// selection is cleared before the count changes, while its indexes still name existing rows. With
// a count of 0 nothing is selected afterwards.
void ListView::ResetVirtualRows(int count, bool redraw) const {
    if (!m_hwnd) return;
    // Row 0 alone selected and focused stays so: setting its state again
    // would redraw it and notify twice for nothing.
    const std::vector<int> selected = SelectedItems();
    const bool firstStays = count > 0 && selected.size() == 1 && selected[0] == 0 &&
                            Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED) == 0;
    if (!firstStays) {
        // Row by row: a change of the state of all rows at once goes through every one.
        LVITEMW clear{};
        clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        for (int row : selected)
            Send(LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&clear));
    }
    // Setting the count redoes the scroll bars even when it stays. All rows
    // are invalidated below, once.
    if (Count() != count) {
        // LVSICF_NOSCROLL leaves the scroll position to the LVM_ENSUREVISIBLE below.
        // LVSICF_NOINVALIDATEALL holds back the control's own repaint, so redraw is forced on even
        // if the caller passed false.
        Send(LVM_SETITEMCOUNT, static_cast<WPARAM>(count), LVSICF_NOSCROLL | LVSICF_NOINVALIDATEALL);
        redraw = true;
    }
    if (count > 0) {
        if (!firstStays) {
            LVITEMW first{};
            first.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            first.state = LVIS_SELECTED | LVIS_FOCUSED;
            Send(LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&first));
        }
        Send(LVM_ENSUREVISIBLE, 0, FALSE);
    }
    if (redraw) InvalidateRect(m_hwnd, nullptr, TRUE);
}

// Copies into the buffer the control supplies, so the text need not outlive the call. Longer text
// is cut: with cchTextMax 4, "abcdef" becomes "abc" and a terminator. Nothing is written when the
// control did not ask for text.
void ListView::FillDispText(LVITEMW& item, const std::wstring& text) {
    if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(item.cchTextMax - 1));
    text.copy(item.pszText, n);
    // wstring::copy adds no terminator.
    item.pszText[n] = L'\0';
}

bool ListView::IsChecked(int item) const {
    const LRESULT state = Send(LVM_GETITEMSTATE, static_cast<WPARAM>(item), LVIS_STATEIMAGEMASK);
    // The check box is a state image whose index sits in the bits from 12 up: 1 is unchecked, 2 is
    // checked. A state of 0x2000 shifts down to 2; a list without check boxes has index 0 and
    // reads as unchecked.
    return ((state & LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void ListView::SetChecked(int item, bool checked) const {
    LVITEMW lv{};
    lv.stateMask = LVIS_STATEIMAGEMASK;
    // Unchecked is image 1, not 0: index 0 would take the box itself away.
    lv.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
    Send(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
}

int TabControl::Add(const std::wstring& text) const {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<wchar_t*>(text.c_str());
    // Using the present count as the index appends the tab.
    const LRESULT at = Send(TCM_INSERTITEMW, static_cast<WPARAM>(Count()), reinterpret_cast<LPARAM>(&item));
    return at < 0 ? -1 : static_cast<int>(at);
}

// Takes the tab control's screen rectangle, lets the control shrink it to the area below the tabs,
// and converts it to the parent's client coordinates. It therefore suits pages that are siblings
// of the tab control, not its children.
RECT TabControl::PageRect() const {
    RECT rc{};
    if (!m_hwnd) return rc;
    GetWindowRect(m_hwnd, &rc);
    Send(TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rc));
    // Mapping both corners in one call lets Windows keep left and right in order when the parent
    // is mirrored.
    if (HWND parent = GetParent(m_hwnd)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rc), 2);
    return rc;
}

std::optional<int> UpDown::Position() const {
    if (!m_hwnd) return std::nullopt;
    BOOL failed = FALSE;
    const LRESULT pos = Send(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed));
    // Failure is reported through a separate flag because every int could be a valid position.
    if (failed) return std::nullopt;
    return static_cast<int>(pos);
}

std::optional<SYSTEMTIME> DateTimePicker::Time() const {
    if (!m_hwnd) return std::nullopt;
    SYSTEMTIME time{};
    // A picker whose check box is cleared answers GDT_NONE, which also gives nullopt.
    if (Send(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)) != GDT_VALID) return std::nullopt;
    return time;
}

void DateTimePicker::SetTime(const SYSTEMTIME& time) const {
    Send(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

void DateTimePicker::SetFormat(const std::wstring& format) const {
    Send(DTM_SETFORMATW, 0, reinterpret_cast<LPARAM>(format.c_str()));
}

bool Tooltip::Create(HWND dialog) {
    // A second call is refused, so an existing tooltip window and its tools are not replaced.
    if (m_hwnd || !dialog) return false;
    // The dialog owns this popup, so Windows destroys it together with the dialog. TTS_NOPREFIX
    // shows ampersands as typed, and TTS_ALWAYSTIP shows tips even while the dialog is inactive.
    m_hwnd =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr, ModuleInstance(), nullptr);
    m_dialog = m_hwnd ? dialog : nullptr;
    return m_hwnd != nullptr;
}

void Tooltip::AddTool(HWND control, const std::wstring& text) const {
    if (!m_hwnd || !control) return;
    TTTOOLINFOW info{};
    info.cbSize = sizeof(info);
    // TTF_IDISHWND makes uId the control's handle, so the whole control is the tool. TTF_SUBCLASS
    // lets the tooltip watch the control's mouse messages itself; otherwise the dialog would have
    // to relay them.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = m_dialog;
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(m_hwnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void Tooltip::SetMaxWidth(int pixels) const {
    // Setting a width also turns on wrapping and line breaks in the text; without one a tip stays
    // on a single line.
    if (m_hwnd) SendMessageW(m_hwnd, TTM_SETMAXTIPWIDTH, 0, pixels);
}

}  // namespace fw

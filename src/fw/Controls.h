// Thin wrappers around the controls of a dialog, attached by (dialog, id).
// They own nothing: the dialog's window owns its controls. A wrapper whose
// control does not exist does nothing and reads as empty.
#pragma once

#include "fw/Win32.h"
#include "fw/WindowText.h"

#include <commctrl.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace fw {

class Control {
public:
    Control() = default;
    Control(HWND dialog, int id) { Attach(dialog, id); }
    void Attach(HWND dialog, int id);
    void AttachWindow(HWND control) { m_hwnd = control; }

    HWND Hwnd() const { return m_hwnd; }
    int Id() const { return m_hwnd ? GetDlgCtrlID(m_hwnd) : 0; }
    explicit operator bool() const { return m_hwnd != nullptr; }

    std::wstring Text() const { return WindowText(m_hwnd); }
    void SetText(const std::wstring& text) const;
    void Enable(bool enabled) const;
    bool IsEnabled() const;
    void Show(bool visible) const;
    bool IsVisible() const;
    void Focus() const;

protected:
    LRESULT Send(UINT msg, WPARAM wp = 0, LPARAM lp = 0) const {
        return m_hwnd ? SendMessageW(m_hwnd, msg, wp, lp) : 0;
    }

    HWND m_hwnd = nullptr;
};

class EditBox : public Control {
public:
    using Control::Control;
    void SetLimit(int chars) const { Send(EM_SETLIMITTEXT, static_cast<WPARAM>(chars)); }
    void SetReadOnly(bool readOnly) const { Send(EM_SETREADONLY, readOnly ? TRUE : FALSE); }
    void Select(int start, int end) const { Send(EM_SETSEL, static_cast<WPARAM>(start), end); }
    void SelectAll() const { Select(0, -1); }
    // Needs common controls 6.
    void SetCueBanner(const std::wstring& text) const;
    // The text as a whole decimal number, none when it is not one.
    std::optional<int> Int() const;
    void SetInt(int value) const;
};

class Button : public Control {
public:
    using Control::Control;
    void Click() const { Send(BM_CLICK); }
};

// Check boxes and radio buttons.
class CheckBox : public Control {
public:
    using Control::Control;
    bool IsChecked() const { return Send(BM_GETCHECK) == BST_CHECKED; }
    void SetChecked(bool checked) const { Send(BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED); }
    // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    int State() const { return static_cast<int>(Send(BM_GETCHECK)); }
    void SetState(int state) const { Send(BM_SETCHECK, static_cast<WPARAM>(state)); }
};
using RadioButton = CheckBox;

class StaticText : public Control {
public:
    using Control::Control;
};

class ComboBox : public Control {
public:
    using Control::Control;
    // The new entry's index, or -1.
    int Add(const std::wstring& text, LPARAM data = 0) const;
    void Clear() const { Send(CB_RESETCONTENT); }
    int Count() const;
    // -1 for none.
    int Selected() const;
    void Select(int index) const { Send(CB_SETCURSEL, static_cast<WPARAM>(index)); }
    std::wstring ItemText(int index) const;
    LPARAM ItemData(int index) const;
    // The first entry with exactly this text, or -1.
    int FindExact(const std::wstring& text) const;
};

class ListBox : public Control {
public:
    using Control::Control;
    int Add(const std::wstring& text, LPARAM data = 0) const;
    int Insert(int index, const std::wstring& text) const;
    void Delete(int index) const { Send(LB_DELETESTRING, static_cast<WPARAM>(index)); }
    void Clear() const { Send(LB_RESETCONTENT); }
    int Count() const;
    // Single-selection list boxes; -1 for none.
    int Selected() const;
    void Select(int index) const { Send(LB_SETCURSEL, static_cast<WPARAM>(index)); }
    // Multiple-selection list boxes, in index order.
    std::vector<int> SelectedItems() const;
    std::wstring ItemText(int index) const;
    LPARAM ItemData(int index) const;
};

class ListView : public Control {
public:
    using Control::Control;
    void SetExtendedStyle(DWORD style) const { Send(LVM_SETEXTENDEDLISTVIEWSTYLE, style, style); }
    int AddColumn(const std::wstring& text, int width, int format = LVCFMT_LEFT) const;
    int ColumnCount() const;
    void SetColumnWidth(int column, int width) const {
        Send(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), MAKELPARAM(width, 0));
    }
    // The width of the text in the list's font, without the cell's margins.
    int StringWidth(const std::wstring& text) const {
        return static_cast<int>(Send(LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
    }
    // The columns as shares in percent of the client width that a vertical
    // scroll bar leaves, in column order.
    void SizeColumnsToClient(std::initializer_list<int> percents) const;
    // The new row's index, or -1.
    int InsertItem(int index, const std::wstring& text, LPARAM data = 0) const;
    int AddItem(const std::wstring& text, LPARAM data = 0) const { return InsertItem(Count(), text, data); }
    void SetItemText(int item, int column, const std::wstring& text) const;
    std::wstring ItemText(int item, int column) const;
    LPARAM ItemData(int item) const;
    void DeleteItem(int item) const { Send(LVM_DELETEITEM, static_cast<WPARAM>(item)); }
    void Clear() const { Send(LVM_DELETEALLITEMS); }
    int Count() const;
    // The first selected row, or -1.
    int Selected() const;
    std::vector<int> SelectedItems() const;
    void Select(int item) const;
    // Owner-data lists: `count` rows that the parent describes when they are
    // drawn, in place of the old ones; the selection is cleared, then row 0
    // is selected, focused and scrolled into view when there is one. The
    // rows are drawn again unless `redraw` is false (the caller knows that
    // the rows in view show what they showed) and the count stays.
    void ResetVirtualRows(int count, bool redraw = true) const;
    // The text a list asked for with LVN_GETDISPINFO, cut to its buffer.
    static void FillDispText(LVITEMW& item, const std::wstring& text);
    bool IsChecked(int item) const;
    void SetChecked(int item, bool checked) const;
};

class TabControl : public Control {
public:
    using Control::Control;
    int Add(const std::wstring& text) const;
    int Count() const { return static_cast<int>(Send(TCM_GETITEMCOUNT)); }
    int Selected() const { return static_cast<int>(Send(TCM_GETCURSEL)); }
    void Select(int index) const { Send(TCM_SETCURSEL, static_cast<WPARAM>(index)); }
    // The page area of the control in its parent's client coordinates.
    RECT PageRect() const;
};

class Trackbar : public Control {
public:
    using Control::Control;
    void SetRange(int low, int high) const {
        Send(TBM_SETRANGEMIN, FALSE, low);
        Send(TBM_SETRANGEMAX, TRUE, high);
    }
    int Position() const { return static_cast<int>(Send(TBM_GETPOS)); }
    void SetPosition(int pos) const { Send(TBM_SETPOS, TRUE, pos); }
};

class UpDown : public Control {
public:
    using Control::Control;
    void SetRange(int low, int high) const { Send(UDM_SETRANGE32, static_cast<WPARAM>(low), high); }
    // The position, none when the buddy's text is not a number in range.
    std::optional<int> Position() const;
    void SetPosition(int pos) const { Send(UDM_SETPOS32, 0, pos); }
};

class DateTimePicker : public Control {
public:
    using Control::Control;
    // None when the control shows no date (DTS_SHOWNONE unchecked) or fails.
    std::optional<SYSTEMTIME> Time() const;
    void SetTime(const SYSTEMTIME& time) const;
    void SetFormat(const std::wstring& format) const;
};

// A tooltip window for the controls of one dialog; destroyed with the dialog.
class Tooltip {
public:
    // False when the window cannot be created.
    bool Create(HWND dialog);
    HWND Hwnd() const { return m_hwnd; }
    void AddTool(HWND control, const std::wstring& text) const;
    void SetMaxWidth(int pixels) const;

private:
    HWND m_hwnd = nullptr;
    HWND m_dialog = nullptr;
};

}  // namespace fw

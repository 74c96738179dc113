/*
 * Answers Active Accessibility clients for the note list. Most calls that name a child go through
 * OnChild, which has Resolve turn the child id into a live panel and a row and then runs the
 * method's own lambda. Ids count from 1 and rows from 0, so Resolve subtracts one and answers add
 * it back. An id is a position among the rows visible at that moment, not a lasting name for a
 * note. Parent, type information and navigation away from the list are left to the system's
 * standard object.
 */
#include "notes/panel/NoteListAcc.h"

#include "core/Texts.h"
#include "fw/AccValues.h"
#include "fw/ComPtr.h"
#include "notes/panel/NoteListAccessibility.h"
#include "notes/panel/NotePanel.h"
#include "notes/panel/NoteRowText.h"

#include <string>

namespace korv {

namespace {

// S_OK with a copy of the text, or S_FALSE with none when it is empty.
HRESULT TextOrNone(const std::wstring& text, BSTR* out) {
    // *out is not written on this path, so callers set it to null first.
    if (text.empty()) return S_FALSE;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out ? S_OK : E_OUTOFMEMORY;
}

// Roles and states travel as VT_I4 too, so get_accRole and get_accState fill their answers with
// this as well.
void Child(VARIANT* out, long id) {
    out->vt = VT_I4;
    out->lVal = id;
}

int RowCount(const CNotePanel& panel) { return static_cast<int>(panel.List().Visible().size()); }

}  // namespace

CNoteListAcc* CNoteListAcc::Create(HWND panel) {
    IAccessible* standard = nullptr;
    if (FAILED(CreateStdAccessibleObject(panel, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&standard))) ||
        !standard)
        return nullptr;
    CNoteListAcc* list = new CNoteListAcc(panel, standard);
    // The constructor took its own reference, so the one from CreateStdAccessibleObject is given
    // back here; otherwise the standard object would leak.
    standard->Release();
    return list;
}

// The standard object must not be null: Create has checked it, and the methods that forward to it
// don't check again. The reference taken here is released in the destructor.
CNoteListAcc::CNoteListAcc(HWND panel, IAccessible* standard) : m_panel(panel), m_standard(standard) {
    m_standard->AddRef();
}

CNoteListAcc::~CNoteListAcc() { m_standard->Release(); }

HRESULT CNoteListAcc::QueryInterface(REFIID iid, void** out) noexcept {
    // The base class is given only IID_IAccessible, so its parent interface IDispatch is answered
    // here. A null out goes on to the base class.
    if (out && IsEqualIID(iid, IID_IDispatch)) {
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    return ComObject::QueryInterface(iid, out);
}

CNotePanel* CNoteListAcc::Panel() const { return CNotePanel::FromHwnd(m_panel); }

// With 5 visible rows the ids 0 to 5 pass: 0 becomes row -1, the list itself, and 5 becomes row 4.
// The type is tested first because lVal means something only in a VT_I4. The limit is the number
// of visible rows even while the list side is empty, when get_accChildCount answers 0.
HRESULT CNoteListAcc::Resolve(const VARIANT& child, CNotePanel*& panel, int& row) const {
    panel = Panel();
    if (!panel) return RPC_E_DISCONNECTED;
    if (child.vt != VT_I4 || child.lVal < 0 || child.lVal > RowCount(*panel)) return E_INVALIDARG;
    row = static_cast<int>(child.lVal) - 1;
    return S_OK;
}

template <class Fn>
HRESULT CNoteListAcc::OnChild(const wchar_t* where, const VARIANT& child, Fn&& fn) const noexcept {
    // The interface methods are noexcept, so an exception that got out of fn, such as a failed
    // allocation while copying a string, would end the process.
    return acc::Guarded(where, [&]() -> HRESULT {
        CNotePanel* panel = nullptr;
        int row = -1;
        if (const HRESULT hr = Resolve(child, panel, row); FAILED(hr)) return hr;
        return fn(*panel, row);
    });
}

HRESULT CNoteListAcc::GetTypeInfoCount(UINT* count) noexcept { return m_standard->GetTypeInfoCount(count); }

HRESULT CNoteListAcc::GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) noexcept {
    return m_standard->GetTypeInfo(index, lcid, info);
}

// The standard object's type information describes IAccessible, so the DISPIDs found here are the
// ones Invoke understands.
HRESULT CNoteListAcc::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) noexcept {
    fw::ComPtr<ITypeInfo> info;
    if (FAILED(m_standard->GetTypeInfo(0, lcid, info.Put())) || !info) return E_FAIL;
    return DispGetIDsOfNames(info.Get(), names, count, ids);
}

HRESULT CNoteListAcc::Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* exception, UINT* argError) noexcept {
    fw::ComPtr<ITypeInfo> info;
    if (FAILED(m_standard->GetTypeInfo(0, lcid, info.Put())) || !info) return E_FAIL;
    // The type information is borrowed but the target is this object, so late-bound calls reach
    // the overrides here and not the standard object's methods.
    return DispInvoke(static_cast<IAccessible*>(this), info.Get(), id, flags, params, result, exception, argError);
}

HRESULT CNoteListAcc::get_accParent(IDispatch** parent) noexcept { return m_standard->get_accParent(parent); }

HRESULT CNoteListAcc::get_accChildCount(long* count) noexcept {
    if (!count) return E_POINTER;
    *count = 0;
    // This method and the others without a child id to resolve look the panel up themselves and
    // have to make the same null check.
    CNotePanel* panel = Panel();
    if (!panel) return RPC_E_DISCONNECTED;
    *count = panel->ListSideEmpty() ? 0 : RowCount(*panel);
    return S_OK;
}

HRESULT CNoteListAcc::get_accChild(VARIANT child, IDispatch** out) noexcept {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The rows are simple children without objects of their own.
    return OnChild(L"CNoteListAcc::get_accChild", child, [](CNotePanel&, int) { return S_FALSE; });
}

HRESULT CNoteListAcc::get_accName(VARIANT child, BSTR* name) noexcept {
    if (!name) return E_POINTER;
    *name = nullptr;
    return OnChild(L"CNoteListAcc::get_accName", child, [&](CNotePanel& panel, int row) {
        // The UI Automation side uses the same text and the same NoteItemDescription, so both
        // interfaces give the same names; change them together.
        const std::wstring text =
            row < 0 ? std::wstring(Tr(1320)) : NoteItemDescription(panel.List().Visible()[static_cast<size_t>(row)]);
        *name = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        // An empty text still succeeds, because SysAllocStringLen then returns a real string of
        // length zero; null means that memory ran out.
        return *name ? S_OK : E_OUTOFMEMORY;
    });
}

HRESULT CNoteListAcc::get_accValue(VARIANT child, BSTR* value) noexcept {
    if (!value) return E_POINTER;
    *value = nullptr;
    return OnChild(L"CNoteListAcc::get_accValue", child, [](CNotePanel&, int) { return S_FALSE; });
}

HRESULT CNoteListAcc::get_accDescription(VARIANT child, BSTR* description) noexcept {
    if (!description) return E_POINTER;
    *description = nullptr;
    return OnChild(L"CNoteListAcc::get_accDescription", child, [&](CNotePanel& panel, int row) {
        if (row < 0) return S_FALSE;
        const NoteListRow& r = panel.List().Visible()[static_cast<size_t>(row)];
        // The model keeps no preview of a locked note; the check keeps it so.
        return TextOrNone(r.note.lock.empty() ? r.preview : std::wstring(), description);
    });
}

HRESULT CNoteListAcc::get_accRole(VARIANT child, VARIANT* role) noexcept {
    if (!role) return E_POINTER;
    VariantInit(role);
    return OnChild(L"CNoteListAcc::get_accRole", child, [&](CNotePanel&, int row) {
        Child(role, row < 0 ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_LISTITEM);
        return S_OK;
    });
}

HRESULT CNoteListAcc::get_accState(VARIANT child, VARIANT* state) noexcept {
    if (!state) return E_POINTER;
    VariantInit(state);
    // With the keyboard focus on the panel, the list and its open row both report FOCUSED, while
    // get_accFocus names just the row. An open row in view is then FOCUSABLE, SELECTABLE, SELECTED
    // and FOCUSED.
    return OnChild(L"CNoteListAcc::get_accState", child, [&](CNotePanel& panel, int row) {
        const bool focus = GetFocus() == panel.Hwnd();
        long s = STATE_SYSTEM_FOCUSABLE;
        if (panel.ListSideEmpty()) s |= STATE_SYSTEM_INVISIBLE;
        if (row < 0) {
            if (focus) s |= STATE_SYSTEM_FOCUSED;
        } else {
            s |= STATE_SYSTEM_SELECTABLE;
            if (row == panel.OpenRow()) s |= STATE_SYSTEM_SELECTED | (focus ? STATE_SYSTEM_FOCUSED : 0);
            // An empty list side is already reported as INVISIBLE above, so this asks only about
            // the scroll position and not NoteRowOffScreen.
            if (NoteRowOutsideRows(panel, row)) s |= STATE_SYSTEM_OFFSCREEN;
        }
        Child(state, s);
        return S_OK;
    });
}

HRESULT CNoteListAcc::get_accHelp(VARIANT child, BSTR* help) noexcept {
    if (!help) return E_POINTER;
    *help = nullptr;
    return OnChild(L"CNoteListAcc::get_accHelp", child, [](CNotePanel&, int) { return S_FALSE; });
}

HRESULT CNoteListAcc::get_accHelpTopic(BSTR* file, VARIANT, long* topic) noexcept {
    // Either pointer may be null here, unlike the out parameters of the other methods.
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return E_NOTIMPL;
}

HRESULT CNoteListAcc::get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) noexcept {
    if (!shortcut) return E_POINTER;
    *shortcut = nullptr;
    return OnChild(L"CNoteListAcc::get_accKeyboardShortcut", child, [](CNotePanel&, int) { return S_FALSE; });
}

HRESULT CNoteListAcc::get_accFocus(VARIANT* child) noexcept {
    if (!child) return E_POINTER;
    VariantInit(child);
    CNotePanel* panel = Panel();
    if (!panel) return RPC_E_DISCONNECTED;
    if (GetFocus() != panel->Hwnd()) return S_FALSE;
    // Open row 2 gives child 3; an open row of -1 gives 0, which is CHILDID_SELF, so the focus is
    // then on the list itself.
    Child(child, panel->OpenRow() + 1);
    return S_OK;
}

HRESULT CNoteListAcc::get_accSelection(VARIANT* children) noexcept {
    if (!children) return E_POINTER;
    VariantInit(children);
    CNotePanel* panel = Panel();
    if (!panel) return RPC_E_DISCONNECTED;
    // At most one note is open, so a single id is enough and no enumerator is needed. The
    // selection is reported whether or not the panel has the focus.
    const int row = panel->OpenRow();
    if (row < 0) return S_FALSE;
    Child(children, row + 1);
    return S_OK;
}

HRESULT CNoteListAcc::get_accDefaultAction(VARIANT child, BSTR* action) noexcept {
    if (!action) return E_POINTER;
    *action = nullptr;
    return OnChild(L"CNoteListAcc::get_accDefaultAction", child,
                   [&](CNotePanel&, int row) { return row < 0 ? S_FALSE : TextOrNone(Tr(1330), action); });
}

HRESULT CNoteListAcc::accSelect(long flags, VARIANT child) noexcept {
    // Taking the focus also selects, because the focused row is by definition the open one. For
    // the list itself only the keyboard focus moves, since SelectNoteRow ignores row -1.
    return OnChild(L"CNoteListAcc::accSelect", child, [&](CNotePanel& panel, int row) {
        if (flags & SELFLAG_TAKEFOCUS) SetFocus(panel.Hwnd());
        if (flags & (SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION)) SelectNoteRow(panel, row);
        return S_OK;
    });
}

HRESULT CNoteListAcc::accLocation(long* left, long* top, long* width, long* height, VARIANT child) noexcept {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    return OnChild(L"CNoteListAcc::accLocation", child, [&](CNotePanel& panel, int row) {
        // The result covers only the part in view: a row from 90 to 130 in a rows area that starts
        // at 100 is reported 30 high. A row scrolled out of view has no width or height.
        const RECT r = NoteRowsScreenCut(panel, row < 0 ? panel.Layout().rows : panel.RowRect(row));
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    });
}

HRESULT CNoteListAcc::accNavigate(long direction, VARIANT start, VARIANT* end) noexcept {
    if (!end) return E_POINTER;
    VariantInit(end);
    return OnChild(L"CNoteListAcc::accNavigate", start, [&](CNotePanel& panel, int row) -> HRESULT {
        const int n = RowCount(panel);
        if (row < 0) {
            // Only the list has children, so these two directions are answered here; from a row
            // they end in S_FALSE.
            if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
                if (n == 0) return S_FALSE;
                Child(end, direction == NAVDIR_FIRSTCHILD ? 1 : n);
                return S_OK;
            }
            // Any other direction leads from the list to its neighbours, which the standard object
            // works out.
            VARIANT self;
            VariantInit(&self);
            Child(&self, CHILDID_SELF);
            return m_standard->accNavigate(direction, self, end);
        }
        // Back to the 1-based id. With 3 rows, next from 2 gives 3 and next from 3 gives S_FALSE,
        // so navigation doesn't wrap round. Left and right find nothing, as the rows form one
        // column.
        const int k = row + 1;
        if ((direction == NAVDIR_UP || direction == NAVDIR_PREVIOUS) && k >= 2) {
            Child(end, k - 1);
            return S_OK;
        }
        if ((direction == NAVDIR_DOWN || direction == NAVDIR_NEXT) && k < n) {
            Child(end, k + 1);
            return S_OK;
        }
        return S_FALSE;
    });
}

HRESULT CNoteListAcc::accHitTest(long x, long y, VARIANT* child) noexcept {
    if (!child) return E_POINTER;
    VariantInit(child);
    // There is no child id to resolve, so this uses Guarded directly instead of OnChild.
    return acc::Guarded(L"CNoteListAcc::accHitTest", [&]() -> HRESULT {
        CNotePanel* panel = Panel();
        if (!panel) return RPC_E_DISCONNECTED;
        POINT p{x, y};
        ScreenToClient(panel->Hwnd(), &p);
        RECT client{};
        GetClientRect(panel->Hwnd(), &client);
        if (!PtInRect(&client, p)) return S_FALSE;
        // A RowAt of -1, for a point in the panel but on no row, becomes 0, the list itself.
        Child(child, panel->RowAt(p) + 1);
        return S_OK;
    });
}

HRESULT CNoteListAcc::accDoDefaultAction(VARIANT child) noexcept {
    return OnChild(L"CNoteListAcc::accDoDefaultAction", child, [&](CNotePanel& panel, int row) {
        if (row < 0) return S_FALSE;
        // Selecting comes first because the checks below ask about the note it opens. It also
        // rebuilds the rows, so the row number must not be used after it.
        SelectNoteRow(panel, row);
        panel.LeaveListForEditor();
        if (panel.NoteOpen() && panel.IsEditorVisible()) panel.FocusEditor();
        return S_OK;
    });
}

// Names come from the notes and can't be set through this interface.
HRESULT CNoteListAcc::put_accName(VARIANT, BSTR) noexcept { return E_NOTIMPL; }

HRESULT CNoteListAcc::put_accValue(VARIANT, BSTR) noexcept { return E_NOTIMPL; }

}  // namespace korv

// The note list as Active Accessibility sees it: the list (child 0) and its
// visible rows as simple children 1 to N. It keeps only the panel's window
// handle and the system's standard object for the client area, looks the
// panel up on every call and answers RPC_E_DISCONNECTED once it has gone.
#pragma once

#include "fw/ComObject.h"
#include "fw/Win32.h"

#include <oleacc.h>

namespace korv {

class CNotePanel;

class CNoteListAcc final : public fw::ComObject<fw::ComInterface<IAccessible, IID_IAccessible>> {
public:
    // With one COM reference, which the caller owns; null when the standard
    // object cannot be made.
    static CNoteListAcc* Create(HWND panel);

    // IUnknown: also IDispatch.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) noexcept override;

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) noexcept override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                            DISPID* ids) noexcept override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                     EXCEPINFO* exception, UINT* argError) noexcept override;

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) noexcept override;
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) noexcept override;
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) noexcept override;
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) noexcept override;
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) noexcept override;
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) noexcept override;
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) noexcept override;
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) noexcept override;
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) noexcept override;

private:
    CNoteListAcc(HWND panel, IAccessible* standard);
    ~CNoteListAcc() override;
    // The live panel, or null once its window has gone.
    CNotePanel* Panel() const;
    // The panel and the row of a child id (-1 for the list itself):
    // RPC_E_DISCONNECTED without a panel, E_INVALIDARG for a bad id.
    HRESULT Resolve(const VARIANT& child, CNotePanel*& panel, int& row) const;
    // Resolve, then fn(panel, row), with nothing leaving as an exception.
    template <class Fn>
    HRESULT OnChild(const wchar_t* where, const VARIANT& child, Fn&& fn) const noexcept;

    HWND m_panel;
    IAccessible* m_standard;
};

}  // namespace korv

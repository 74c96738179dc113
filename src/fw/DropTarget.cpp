/*
 * Turns OLE's drag callbacks for one window into virtual handlers with client coordinates.
 * Register starts the callbacks and Revoke ends them. DragEnter keeps the data object for
 * DragOver, and both remember the effect they showed, which Drop reports if its handler takes the
 * data. An exception from a handler is reported and turned into an error code, as it must not
 * cross into COM.
 */
#include "fw/DropTarget.h"

#include "fw/Fault.h"

namespace fw {

namespace {

// A target never offers more than the source allows.
DWORD Allowed(DWORD wanted, const DWORD* allowed) { return allowed ? (wanted & *allowed) : wanted; }

}  // namespace

DropTarget::~DropTarget() { Revoke(); }

HRESULT DropTarget::Register(HWND hwnd) {
    Revoke();
    // Any earlier registration is already gone here, so a failure leaves the target unregistered.
    const HRESULT hr = RegisterDragDrop(hwnd, this);
    if (SUCCEEDED(hr)) {
        m_hwnd = hwnd;
        m_registered = true;
    }
    return hr;
}

void DropTarget::Revoke() {
    if (m_registered) {
        RevokeDragDrop(m_hwnd);
        // A source in another process may still hold a proxy: cut it off.
        CoDisconnectObject(static_cast<IDropTarget*>(this), 0);
    }
    m_registered = false;
    m_hwnd = nullptr;
    m_data.Reset();
}

POINT DropTarget::ToClient(POINTL pt) const {
    POINT p{pt.x, pt.y};
    // Without a window the point stays in screen coordinates.
    if (m_hwnd) ScreenToClient(m_hwnd, &p);
    return p;
}

HRESULT DropTarget::DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) noexcept {
    try {
        if (!effect) return E_INVALIDARG;
        // The caller's pointer is good for this call alone, so keeping it needs a reference of its
        // own.
        if (data) data->AddRef();
        m_data.Reset(data);
        *effect = m_lastEffect = Allowed(OnDragEnter(data, keys, ToClient(pt)), effect);
        return S_OK;
    } catch (...) {
        ReportFault(L"fw::DropTarget::DragEnter");
        if (effect) *effect = DROPEFFECT_NONE;
        return E_UNEXPECTED;
    }
}

HRESULT DropTarget::DragOver(DWORD keys, POINTL pt, DWORD* effect) noexcept {
    try {
        if (!effect) return E_INVALIDARG;
        *effect = m_lastEffect =
            m_data ? Allowed(OnDragOver(m_data.Get(), keys, ToClient(pt)), effect) : DROPEFFECT_NONE;
        return S_OK;
    } catch (...) {
        ReportFault(L"fw::DropTarget::DragOver");
        if (effect) *effect = DROPEFFECT_NONE;
        return E_UNEXPECTED;
    }
}

HRESULT DropTarget::DragLeave() noexcept {
    try {
        // State is cleared before the handler runs, so it is gone even if the handler throws.
        m_data.Reset();
        m_lastEffect = DROPEFFECT_NONE;
        OnDragLeave();
        return S_OK;
    } catch (...) {
        ReportFault(L"fw::DropTarget::DragLeave");
        return E_UNEXPECTED;
    }
}

HRESULT DropTarget::Drop(IDataObject* data, DWORD, POINTL pt, DWORD* effect) noexcept {
    try {
        if (!effect) return E_INVALIDARG;
        m_data.Reset();
        if (!data) {
            *effect = DROPEFFECT_NONE;
            return E_INVALIDARG;
        }
        const DWORD offered = *effect;
        // With copy and move offered (1 | 2 = 3) and copy shown last, a taken drop reports 1 & 3 =
        // 1.
        const bool taken = OnDrop(data, offered, ToClient(pt));
        *effect = taken ? (m_lastEffect & offered) : DROPEFFECT_NONE;
        m_lastEffect = DROPEFFECT_NONE;
        return S_OK;
    } catch (...) {
        ReportFault(L"fw::DropTarget::Drop");
        if (effect) *effect = DROPEFFECT_NONE;
        return E_UNEXPECTED;
    }
}

}  // namespace fw

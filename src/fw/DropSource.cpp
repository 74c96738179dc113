#include "fw/DropSource.h"

#include "fw/ComPtr.h"

namespace fw {

IDropSource* DropSource::Create() { return new DropSource(); }

HRESULT DropSource::QueryInterface(REFIID iid, void** out) noexcept {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDropSource) {
        *out = static_cast<IDropSource*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

ULONG DropSource::AddRef() noexcept { return static_cast<ULONG>(InterlockedIncrement(&m_refs)); }

ULONG DropSource::Release() noexcept {
    const LONG left = InterlockedDecrement(&m_refs);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

HRESULT DropSource::QueryContinueDrag(BOOL escape, DWORD keys) noexcept {
    if (escape || (keys & (MK_RBUTTON | MK_MBUTTON))) return DRAGDROP_S_CANCEL;
    if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
}

HRESULT DropSource::GiveFeedback(DWORD) noexcept { return DRAGDROP_S_USEDEFAULTCURSORS; }

DragResult RunDragDrop(IDataObject* data, DWORD allowedEffects) {
    DragResult result;
    ComPtr<IDropSource> source(DropSource::Create());
    result.hr = DoDragDrop(data, source.Get(), allowedEffects, &result.effect);
    return result;
}

}  // namespace fw

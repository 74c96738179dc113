/*
 * Supplies the button rules of a left-button drag and runs the system's blocking drag loop, which
 * calls back into them until they end it.
 */
#include "fw/DropSource.h"

#include "fw/ComPtr.h"
#include "fw/ModalDepth.h"

namespace fw {

IDropSource* DropSource::Create() { return new DropSource(); }

HRESULT DropSource::QueryContinueDrag(BOOL escape, DWORD keys) noexcept {
    // Cancelling is tested first, so Esc wins even when the left button is released at the same
    // moment.
    if (escape || (keys & (MK_RBUTTON | MK_MBUTTON))) return DRAGDROP_S_CANCEL;
    if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
}

HRESULT DropSource::GiveFeedback(DWORD) noexcept { return DRAGDROP_S_USEDEFAULTCURSORS; }

DragResult RunDragDrop(IDataObject* data, DWORD allowedEffects) {
    ModalDepth::Scope modal(ModalDepth::Program());
    DragResult result;
    ComPtr<IDropSource> source(DropSource::Create());
    result.hr = DoDragDrop(data, source.Get(), allowedEffects, &result.effect);
    return result;
}

}  // namespace fw

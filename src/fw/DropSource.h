// The drop source of a drag with the left button, and the system's drag loop.
#pragma once

#include "fw/ComObject.h"
#include "fw/Win32.h"

#include <ole2.h>

namespace fw {

class DropSource : public ComObject<ComInterface<IDropSource, IID_IDropSource>> {
public:
    static IDropSource* Create();

    // Esc or another button cancels; releasing the left button drops.
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) noexcept override;
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) noexcept override;

private:
    DropSource() = default;
    ~DropSource() override = default;
};

struct DragResult {
    HRESULT hr = E_FAIL;             // DRAGDROP_S_DROP, DRAGDROP_S_CANCEL or a failure
    DWORD effect = DROPEFFECT_NONE;  // what the target did
};

// Runs the drag loop with the data object until the button is released or
// the drag is cancelled; the calling thread needs OLE.
DragResult RunDragDrop(IDataObject* data, DWORD allowedEffects);

}  // namespace fw

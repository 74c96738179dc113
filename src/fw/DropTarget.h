// The OLE drop target of one window. Its owner holds its first reference:
// kept as a member, it lives for the window's life and COM's counting never
// frees it; made on the heap, it lives as long as COM holds it. Derived
// classes get the drag in client coordinates of the registered window.
#pragma once

#include "fw/ComObject.h"
#include "fw/ComPtr.h"
#include "fw/Win32.h"

#include <ole2.h>

namespace fw {

class DropTarget : public ComObject<ComInterface<IDropTarget, IID_IDropTarget>> {
public:
    DropTarget() = default;
    ~DropTarget() override;
    DropTarget(const DropTarget&) = delete;
    DropTarget& operator=(const DropTarget&) = delete;

    // RegisterDragDrop on the window; the calling thread needs OLE.
    HRESULT Register(HWND hwnd);
    // RevokeDragDrop when registered; later calls from a source find no target.
    void Revoke();
    HWND Window() const { return m_hwnd; }
    bool Registered() const { return m_registered; }

    // IDropTarget
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) noexcept override;
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL pt, DWORD* effect) noexcept override;
    HRESULT STDMETHODCALLTYPE DragLeave() noexcept override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) noexcept override;

protected:
    // The effect to show (DROPEFFECT_*); the base cuts it to what the source allows.
    virtual DWORD OnDragEnter(IDataObject* data, DWORD keys, POINT client) = 0;
    virtual DWORD OnDragOver(IDataObject* data, DWORD keys, POINT client) = 0;
    virtual void OnDragLeave() = 0;
    // True when the drop was taken; the source then learns the effect shown last.
    virtual bool OnDrop(IDataObject* data, DWORD effect, POINT client) = 0;

private:
    POINT ToClient(POINTL pt) const;

    HWND m_hwnd = nullptr;
    bool m_registered = false;
    DWORD m_lastEffect = DROPEFFECT_NONE;
    // The data object of the drag in progress: DragOver does not carry it.
    ComPtr<IDataObject> m_data;
};

}  // namespace fw

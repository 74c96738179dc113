// Files dropped on or pasted into the note editor: their paths read from a
// file list, handed to the panel as a posted token (never as a pointer, since
// any process may post to the panel), the editor's OLE callback, and the drop
// target for an editor control that has none of its own.
#pragma once

#include "fw/ComObject.h"
#include "fw/ComPtr.h"
#include "fw/DropTarget.h"
#include "fw/PostedPayloads.h"
#include "fw/Win32.h"

#include <ole2.h>
#include <richole.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace korv {

// To the note panel: lParam is a token of the panel's DroppedFilePayloads.
constexpr UINT kMsgNoteFilesDropped = WM_APP + 201;

using DroppedFileList = std::vector<std::wstring>;
using DroppedFilePayloads = fw::PostedPayloads<DroppedFileList>;

bool OffersFileList(IDataObject* data);
// False when the data object gives no file list.
bool ReadFileListData(IDataObject* data, DroppedFileList& paths);
// Posts a non-empty list to the panel; false (and the list freed) otherwise.
bool PostDroppedFiles(HWND panel, DroppedFilePayloads& payloads, DroppedFileList paths);

// The editor's OLE callback: no object is ever embedded, a file list becomes
// a posted list of paths, everything else is the control's own handling.
class RichCallback final : public fw::ComObject<fw::ComInterface<IRichEditOleCallback, IID_IRichEditOleCallback>> {
public:
    static fw::ComPtr<RichCallback> Create(HWND panel, DroppedFilePayloads& payloads);

    HRESULT STDMETHODCALLTYPE GetNewStorage(LPSTORAGE* storage) noexcept override;
    HRESULT STDMETHODCALLTYPE GetInPlaceContext(LPOLEINPLACEFRAME* frame, LPOLEINPLACEUIWINDOW* doc,
                                                LPOLEINPLACEFRAMEINFO info) noexcept override;
    HRESULT STDMETHODCALLTYPE ShowContainerUI(BOOL show) noexcept override;
    HRESULT STDMETHODCALLTYPE QueryInsertObject(LPCLSID clsid, LPSTORAGE storage, LONG cp) noexcept override;
    HRESULT STDMETHODCALLTYPE DeleteObject(LPOLEOBJECT object) noexcept override;
    HRESULT STDMETHODCALLTYPE QueryAcceptData(LPDATAOBJECT data, CLIPFORMAT* format, DWORD operation, BOOL really,
                                              HGLOBAL metafile) noexcept override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL enter) noexcept override;
    HRESULT STDMETHODCALLTYPE GetClipboardData(CHARRANGE* range, DWORD operation, LPDATAOBJECT* data) noexcept override;
    HRESULT STDMETHODCALLTYPE GetDragDropEffect(BOOL drag, DWORD keys, LPDWORD effect) noexcept override;
    HRESULT STDMETHODCALLTYPE GetContextMenu(WORD type, LPOLEOBJECT object, CHARRANGE* range,
                                             HMENU* menu) noexcept override;

private:
    RichCallback(HWND panel, DroppedFilePayloads& payloads) : m_panel(panel), m_payloads(&payloads) {}
    ~RichCallback() override = default;

    HWND m_panel;
    DroppedFilePayloads* m_payloads;
};

// Takes file lists dropped on an editor control that registers no drop
// target of its own, the same way the OLE callback takes them.
class NoteDropTarget final : public fw::DropTarget {
public:
    NoteDropTarget(HWND panel, DroppedFilePayloads& payloads) : m_panel(panel), m_payloads(&payloads) {}

protected:
    DWORD OnDragEnter(IDataObject* data, DWORD keys, POINT client) override;
    DWORD OnDragOver(IDataObject* data, DWORD keys, POINT client) override;
    void OnDragLeave() override {}
    bool OnDrop(IDataObject* data, DWORD effect, POINT client) override;

private:
    HWND m_panel;
    DroppedFilePayloads* m_payloads;
};

}  // namespace korv

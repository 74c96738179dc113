/*
 * Turns file lists offered through OLE into paths for the note panel. The rich edit callback and
 * the drop target share the same steps: check for a file list, copy its paths, and post them as a
 * payload whose token the panel later redeems in OnFilesDropped. The note is thus edited after the
 * OLE call, not during it. Both classes keep plain pointers to the payload store, which must
 * outlive them.
 */
#include "notes/panel/NoteFileDrop.h"

#include "fw/Clipboard.h"
#include "fw/Fault.h"

namespace korv {

namespace {

FORMATETC FileListFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

}  // namespace

bool OffersFileList(IDataObject* data) {
    FORMATETC format = FileListFormat();
    // Compared with S_OK because S_FALSE, a refusal, would pass a SUCCEEDED test.
    return data && data->QueryGetData(&format) == S_OK;
}

// True means the data was obtained, not that it held paths; an empty list is turned away later by
// PostDroppedFiles.
bool ReadFileListData(IDataObject* data, DroppedFileList& paths) {
    paths.clear();
    FORMATETC format = FileListFormat();
    STGMEDIUM medium{};
    if (!data || FAILED(data->GetData(&format, &medium))) return false;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal)
        paths = fw::DroppedFilePaths(static_cast<HDROP>(medium.hGlobal));
    // The medium is ours once GetData succeeds. The paths are already copied, so freeing it leaves
    // them intact.
    ReleaseStgMedium(&medium);
    return true;
}

bool PostDroppedFiles(HWND panel, DroppedFilePayloads& payloads, DroppedFileList paths) {
    if (paths.empty()) return false;
    return payloads.Post(panel, kMsgNoteFilesDropped, 0, std::make_unique<DroppedFileList>(std::move(paths)));
}

fw::ComPtr<RichCallback> RichCallback::Create(HWND panel, DroppedFilePayloads& payloads) {
    return fw::ComPtr<RichCallback>(new RichCallback(panel, payloads));
}

HRESULT RichCallback::GetNewStorage(LPSTORAGE*) noexcept { return E_NOTIMPL; }

HRESULT RichCallback::GetInPlaceContext(LPOLEINPLACEFRAME*, LPOLEINPLACEUIWINDOW*, LPOLEINPLACEFRAMEINFO) noexcept {
    return E_NOTIMPL;
}

HRESULT RichCallback::ShowContainerUI(BOOL) noexcept { return E_NOTIMPL; }

HRESULT RichCallback::QueryInsertObject(LPCLSID, LPSTORAGE, LONG) noexcept { return S_FALSE; }

HRESULT RichCallback::DeleteObject(LPOLEOBJECT) noexcept { return S_OK; }

HRESULT RichCallback::QueryAcceptData(LPDATAOBJECT data, CLIPFORMAT*, DWORD, BOOL really, HGLOBAL) noexcept {
    try {
        // E_NOTIMPL leaves text and everything but file lists to the control.
        if (!data || !OffersFileList(data)) return E_NOTIMPL;
        // Only a query, as during a drag: nothing is read or posted yet.
        if (!really) return S_OK;
        DroppedFileList paths;
        if (!ReadFileListData(data, paths)) return S_FALSE;
        PostDroppedFiles(m_panel, *m_payloads, std::move(paths));
        // Nothing is inserted here, since the links arrive with the posted message.
        return S_FALSE;
    } catch (...) {
        fw::ReportFault(L"RichCallback::QueryAcceptData");
        return S_FALSE;
    }
}

HRESULT RichCallback::ContextSensitiveHelp(BOOL) noexcept { return E_NOTIMPL; }

HRESULT RichCallback::GetClipboardData(CHARRANGE*, DWORD, LPDATAOBJECT*) noexcept { return E_NOTIMPL; }

HRESULT RichCallback::GetDragDropEffect(BOOL, DWORD, LPDWORD) noexcept { return E_NOTIMPL; }

HRESULT RichCallback::GetContextMenu(WORD, LPOLEOBJECT, CHARRANGE*, HMENU*) noexcept { return E_NOTIMPL; }

DWORD NoteDropTarget::OnDragEnter(IDataObject* data, DWORD, POINT) {
    return OffersFileList(data) ? DROPEFFECT_COPY : DROPEFFECT_NONE;
}

DWORD NoteDropTarget::OnDragOver(IDataObject* data, DWORD keys, POINT client) {
    // Asks again on each move, so the drop effect stays the same over the whole editor.
    return OnDragEnter(data, keys, client);
}

bool NoteDropTarget::OnDrop(IDataObject* data, DWORD, POINT) {
    DroppedFileList paths;
    if (!OffersFileList(data) || !ReadFileListData(data, paths)) return false;
    return PostDroppedFiles(m_panel, *m_payloads, std::move(paths));
}

}  // namespace korv

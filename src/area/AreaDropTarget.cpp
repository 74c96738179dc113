/*
 * Passes OLE drag events on to the area: entering and moving ask DropFeedback for the effect, and
 * a drop goes to HandleDrop, which comes back to ReadDropData for the paths. The target keeps no
 * drag state of its own.
 */
#include "area/AreaDropTarget.h"

#include "area/AreaWnd.h"
#include "area/DropReaders.h"
#include "core/Log.h"

bool CAreaDropTarget::ReadDropData(IDataObject* data, const std::wstring& linksFolder,
                                   std::vector<std::wstring>& paths) {
    korv::ReadHdropPaths(data, paths);
    // Each further reader runs only while the list is still empty, so one drop never mixes the
    // results of two readers.
    if (paths.empty()) korv::ReadShellItemPaths(data, linksFolder, paths);
    if (paths.empty()) korv::ReadIdListPaths(data, linksFolder, paths);
    if (paths.empty()) korv::ReadVirtualFiles(data, linksFolder, paths);
    if (paths.empty()) {
        // No reader found a path, so both formats are probed to leave the reason in the log.
        korv::LogGetDataProbe(data, CF_HDROP, L"CF_HDROP");
        korv::LogGetDataProbe(data, korv::ShellIdListFormat(), L"Shell IDList Array");
    }
    korv::Log::Write(korv::Log::kInfo, L"Drop: " + std::to_wstring(paths.size()) + L" Einträge gelesen");
    return !paths.empty();
}

DWORD CAreaDropTarget::OnDragEnter(IDataObject* data, DWORD, POINT client) {
    // Logged on entering only, since moving repeats for as long as the drag lasts.
    korv::LogOfferedFormats(data);
    return m_area.DropFeedback(data, client);
}

DWORD CAreaDropTarget::OnDragOver(IDataObject* data, DWORD, POINT client) { return m_area.DropFeedback(data, client); }

void CAreaDropTarget::OnDragLeave() { m_area.SetDropHover(false); }

bool CAreaDropTarget::OnDrop(IDataObject* data, DWORD, POINT client) {
    // The drop may make the main window retire this area: the object stays
    // until the drop has returned through this target.
    fw::ModalDepth::Scope busy(m_area.Busy());
    return m_area.HandleDrop(data, client);
}

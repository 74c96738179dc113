// The search over everything placed on the desktop: the fixed rows of all
// configurations and the desktop folders, the notes of the live notes areas
// as the user types, and the notes the user opened, shown once it closed.
#include "app/MainWnd.h"
#include "app/SearchRows.h"
#include "area/AreaWnd.h"
#include "core/KnownFolders.h"
#include "core/Texts.h"
#include "dialogs/main/SearchDlg.h"

#include <set>

namespace korv {

namespace {

constexpr size_t kMaxNoteResults = 300;

}  // namespace

void CMainWnd::OnSearch() {
    if (m_searchOpen) return;
    m_searchOpen = true;
    SetForegroundWindow(Hwnd());
    std::set<std::wstring> notesAreas;
    for (const AreaCfg& area : m_store.config.areas) {
        if (area.kind != L"notes") continue;
        CAreaWnd* wnd = FindAreaWnd(area.id);
        if (!wnd) continue;
        wnd->FlushNote();
        notesAreas.insert(area.id);
        m_noteIndex.IndexFolder(area.id, m_store.DataDir() + L"\\Notes\\" + area.id);
    }
    m_noteIndex.Prune(notesAreas);

    CSearchDlg dialog(
        BuildSearchItems(),
        [this](const std::wstring& areaId) {
            if (CAreaWnd* wnd = FindAreaWnd(areaId)) wnd->Flash();
        },
        Hwnd(), [this](const std::wstring& query) { return SearchNotes(query); });
    dialog.Run();
    for (const NoteOpenRequest& request : dialog.NoteOpenRequests()) {
        CAreaWnd* wnd = FindAreaWnd(request.areaId);
        if (!wnd) continue;
        wnd->ClampAndSave();
        wnd->ShowNoteInPanel(request.noteId, request.query);
        wnd->Flash();
    }
    m_searchOpen = false;
}

std::vector<SearchItem> CMainWnd::BuildSearchItems() {
    return BuildSearchRows(m_store.config,
                           {KnownFolderPath(FOLDERID_Desktop), KnownFolderPath(FOLDERID_PublicDesktop)});
}

std::vector<SearchItem> CMainWnd::SearchNotes(const std::wstring& query) const {
    std::vector<SearchItem> rows;
    for (const NoteSearchHit& hit : m_noteIndex.Search(query, kMaxNoteResults)) {
        const AreaCfg* area = m_store.config.FindArea(hit.areaId);
        SearchItem row;
        row.name = hit.title.empty() ? Tr(1165) : hit.title;
        row.path = hit.path;
        row.areaTitle = SearchAreaText(m_store.config.ActiveProfileName(), area ? area->title : std::wstring());
        row.areaId = hit.areaId;
        row.noteId = hit.noteId;
        row.location = hit.snippet;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace korv

// The search over everything placed on the desktop: the fixed rows of all
// configurations and the desktop folders, the notes of the live notes areas
// as the user types, and the notes the user opened, shown once it closed.
// Rows and notes are made ready in the background; the dialog opens at once
// on what is ready, and the rest joins it.
#include "app/MainWnd.h"
#include "app/SearchRows.h"
#include "area/AreaWnd.h"
#include "core/KnownFolders.h"
#include "core/Texts.h"
#include "dialogs/main/SearchDlg.h"

namespace korv {

namespace {

constexpr size_t kMaxNoteResults = 300;

}  // namespace

void CMainWnd::KeepNotesSearchable() {
    std::vector<std::pair<std::wstring, std::wstring>> areas;
    for (const AreaCfg& area : m_store.config.areas)
        if (area.kind == L"notes" && FindAreaWnd(area.id))
            areas.emplace_back(area.id, m_store.DataDir() + L"\\Notes\\" + area.id);
    m_searchSources.KeepNotes(m_store.DataDir() + L"\\Notes", areas);
}

void CMainWnd::OnSearch() {
    if (m_searchOpen) return;
    m_searchOpen = true;
    SetForegroundWindow(Hwnd());
    for (const AreaCfg& area : m_store.config.areas) {
        if (area.kind != L"notes") continue;
        if (CAreaWnd* wnd = FindAreaWnd(area.id)) wnd->FlushNote();
    }
    KeepNotesSearchable();
    m_searchSources.RebuildRows(TakeSearchItems());

    CSearchDlg dialog(
        m_searchSources.Rows(),
        [this](const std::wstring& areaId) {
            if (CAreaWnd* wnd = FindAreaWnd(areaId)) wnd->Flash();
        },
        Hwnd(), [this](const std::wstring& query) { return SearchNotes(query); });
    m_searchSources.Attach(&dialog);
    dialog.Run();
    m_searchSources.Attach(nullptr);
    for (const NoteOpenRequest& request : dialog.NoteOpenRequests()) {
        CAreaWnd* wnd = FindAreaWnd(request.areaId);
        if (!wnd) continue;
        wnd->ClampAndSave();
        wnd->ShowNoteInPanel(request.noteId, request.query);
        wnd->Flash();
    }
    m_searchOpen = false;
}

SearchSnapshot CMainWnd::TakeSearchItems() {
    return TakeSearchSnapshot(m_store.config,
                              {KnownFolderPath(FOLDERID_Desktop), KnownFolderPath(FOLDERID_PublicDesktop)});
}

std::vector<SearchItem> CMainWnd::SearchNotes(const std::wstring& query) const {
    std::vector<SearchItem> rows;
    for (const NoteSearchHit& hit : m_searchSources.SearchNotes(query, kMaxNoteResults)) {
        const AreaCfg* area = m_store.config.FindArea(hit.areaId);
        // The index may still hold an area that is gone or no longer a notes
        // area until its next round has dropped it.
        if (!area || area->kind != L"notes" || !FindAreaWnd(hit.areaId)) continue;
        SearchItem row;
        row.name = hit.title.empty() ? Tr(1165) : hit.title;
        row.path = hit.path;
        row.areaTitle = SearchAreaText(m_store.config.ActiveProfileName(), area->title);
        row.areaId = hit.areaId;
        row.noteId = hit.noteId;
        row.location = hit.snippet;
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace korv

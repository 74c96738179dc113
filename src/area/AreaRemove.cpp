// Removing items from a tab: only the references go, handed to the main
// window as undo data; in "::unsorted" the desktop entries themselves can go
// to the Recycle Bin.
#include "area/AreaWnd.h"

#include "area/TabLookup.h"

#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "core/Log.h"
#include "core/ShellFileOp.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

void CAreaWnd::RemoveSelected() {
    // Portal entries aren't references stored in the tab, so there is nothing to take out.
    if (!m_cfg.ActiveTabOrEmpty().portal.empty()) return;
    const int tab = m_cfg.activeTab;
    korv::ClearedItems cleared;
    std::wstring label;
    for (const std::wstring& path : SelectedPaths()) {
        // Read ahead of RemoveItem, so that the undo data has the custom name whatever the removal
        // does to it.
        const std::wstring custom = m_cfg.ActiveTabOrEmpty().DisplayName(path);
        if (!m_cfg.RemoveItem(tab, path)) continue;
        // The label is needed for the first removed item alone, since it is passed on when exactly
        // one went. The view still holds the item here, because ReadPortal runs after the loop.
        if (cleared.items.empty()) {
            label = custom;
            for (const korv::AreaItem& item : m_view.Items())
                if (item.path == path) {
                    label = item.label;
                    break;
                }
        }
        cleared.items.push_back(path);
        if (!custom.empty()) cleared.names[korv::ToLower(path)] = custom;
    }
    if (cleared.items.empty()) return;
    ReadPortal();
    ReportChange();
    if (m_host.callbacks.removeHint) m_host.callbacks.removeHint();
    if (m_host.callbacks.iconsRemoved)
        m_host.callbacks.iconsRemoved(m_cfg.id, tab, cleared, cleared.items.size() == 1 ? label : std::wstring());
}

void CAreaWnd::RemoveAllIcons(int asked) {
    if (asked < 0 || asked >= static_cast<int>(m_cfg.tabs.size())) return;
    const korv::AreaTab& t = m_cfg.tabs[static_cast<size_t>(asked)];
    if (!t.portal.empty() || t.items.empty()) return;
    // An area with a single tab, or a tab without a title, is named by the area's own title.
    const std::wstring name = m_cfg.tabs.size() < 2 || t.title.empty() ? m_cfg.title : t.title;
    const size_t count = t.items.size();
    const std::wstring question = count == 1 ? fw::FormatText(korv::Tr(1149), {name})
                                             : fw::FormatText(korv::Tr(1148), {static_cast<int>(count), name});
    // The message box runs a message loop in which the tabs can change. The index and the
    // reference t may then be stale, so the tab is looked up again by this key and t isn't used
    // after the question.
    const korv::TabKey key = korv::KeyOfTab(t);
    int answer = IDNO;
    {
        ModalLoop loop(*this);
        answer = fw::ShowMessageBox(Hwnd(), question, m_cfg.title, MB_YESNO | MB_ICONQUESTION);
    }
    if (answer != IDYES) return;
    const int tab = korv::FindTabAgain(m_cfg.tabs, asked, key);
    if (tab < 0) return;
    const korv::ClearedItems cleared = m_cfg.TakeTabItems(tab);
    if (cleared.items.empty()) return;
    // Selection and scroll position belong to the tab on display; clearing another tab leaves them
    // alone.
    if (tab == m_cfg.activeTab) {
        m_view.EditSelection().clear();
        m_view.SetScrollRow(0);
    }
    ReadPortal();
    if (Hwnd()) InvalidateRect(Hwnd(), nullptr, TRUE);
    ReportChange();
    korv::Log::Write(korv::Log::kInfo, L"Alle Symbole entfernt: " + m_cfg.id + L", Tab " + std::to_wstring(tab) +
                                           L", " + std::to_wstring(cleared.items.size()) + L" Verweise");
    if (m_host.callbacks.tabCleared) m_host.callbacks.tabCleared(m_cfg.id, tab, cleared, name);
}

void CAreaWnd::DeleteDesktopFiles() {
    if (!m_cfg.ActiveTabOrEmpty().IsUnsortedPortal()) return;
    std::vector<std::wstring> paths;
    for (const std::wstring& path : SelectedPaths())
        if (korv::IsOnDesktop(path)) paths.push_back(path);
    if (paths.empty()) return;
    // SHFileOperation expects paths that each end in a null, with one more null after the last.
    // pFrom points into this string, so it has to outlive the call.
    const std::wstring list = korv::DoubleNullList(paths);
    SHFILEOPSTRUCTW op{};
    op.hwnd = Hwnd();
    op.wFunc = FO_DELETE;
    op.pFrom = list.c_str();
    // Sends the files to the Recycle Bin where possible. No flag suppresses the shell's own
    // prompts, so the user can still cancel.
    op.fFlags = FOF_ALLOWUNDO;
    int result = 0;
    {
        ModalLoop loop(*this);
        result = korv::ShellFileOperation(op);
    }
    korv::Log::Write(korv::Log::kInfo, L"Desktop-Datei geloescht (Papierkorb), Ergebnis " + std::to_wstring(result) +
                                           (op.fAnyOperationsAborted ? L" (abgebrochen)" : L""));
    // Runs after a failure or a cancel too, as some of the files may already be gone.
    ReadPortal();
}

// The snippet picker and text expansion of the main window: the snippets of
// all snippets areas of the active configuration, outside their areas.
#include "app/AppMessages.h"
#include "app/MainWnd.h"

namespace korv {

void CMainWnd::CreateSnippetExpander() { m_snippets = std::make_unique<SnippetGlue>(m_seams.snippetKeys); }

void CMainWnd::DestroySnippetExpander() { m_snippets.reset(); }

void CMainWnd::StopSnippetExpander() {
    if (m_snippets) m_snippets->Stop();
}

void CMainWnd::InstallSnippetHook() {
    // Shutdown saves once more after the expander stopped.
    if (m_snippets && !m_shutDown) m_snippets->InstallHook(Hwnd(), kMsgSnippetExpand, m_store.config);
}

void CMainWnd::OnSnippetExpand(WPARAM, LPARAM token) {
    if (m_snippets) m_snippets->OnExpand(Hwnd(), token);
}

void CMainWnd::ShowSnippetPicker() {
    if (m_snippets) m_snippets->ShowPicker(Hwnd(), m_store.config, m_settingsOpen || m_searchOpen);
}

}  // namespace korv

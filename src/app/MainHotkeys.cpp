// What the hotkeys and their two modes do to the program: the peek raises the
// area windows, the start-menu mode holds them in front until it ends.
#include "app/MainWnd.h"
#include "area/AreaWnd.h"

namespace korv {

HotkeyService::Hooks CMainWnd::HotkeyHooks() {
    HotkeyService::Hooks h;
    h.peekChanged = [this](bool on) {
        m_backdrop.SetPeekPause(on);
        for (const auto& w : m_windows.Live())
            if (on || !m_hotkeys.InStartMenuMode()) w->SetRaised(on);
        UpdateDockLinks(nullptr, nullptr);
    };
    h.startMenuModeChanged = [this](bool on) {
        for (const auto& w : m_windows.Live())
            w->SetStartMenuMode(on);
    };
    h.pointInShownArea = [this](POINT p) { return PointInShownArea(p); };
    h.search = [this] { OnSearch(); };
    h.focusNextArea = [this](int direction) { FocusNextArea(direction); };
    h.snippetPicker = [this] { ShowSnippetPicker(); };
    h.quickNote = [this] { OpenQuickNote(true, L""); };
    return h;
}

}  // namespace korv

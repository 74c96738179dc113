// The panel's modal windows and what waits for them. Message boxes, menus and
// dialogs run message loops, so timers, hotkeys, the search and the other
// areas go on while one is open; the panel runs every one of them inside its
// one modal scope. Calls from outside that open, add, restore or change notes
// wait meanwhile and run, in order, once it has closed; a command that ran a
// modal window writes only when its note is still open as it was.
#include "notes/panel/NotePanel.h"

#include "core/Texts.h"
#include "fw/MessageBoxSeam.h"

#include <commctrl.h>

#include <utility>

namespace korv {

int CNotePanel::Ask(const std::wstring& text, UINT type) {
    const HWND owner = Hwnd() ? GetAncestor(Hwnd(), GA_ROOT) : nullptr;
    return Modal([&] { return fw::ShowMessageBox(owner, text, Tr(0), type); });
}

UINT CNotePanel::TrackMenu(const fw::PopupMenu& menu, POINT screen) {
    // A button's tooltip would stay over the menu that the button opened.
    if (m_tip) SendMessageW(m_tip, TTM_ACTIVATE, FALSE, 0);
    const UINT command = Modal([&] { return menu.TrackCommand(Hwnd(), screen, 0); });
    if (m_tip) SendMessageW(m_tip, TTM_ACTIVATE, TRUE, 0);
    return command;
}

bool CNotePanel::Defer(std::function<void()> call) {
    if (!m_modal.Busy() && (m_deferred.empty() || m_runningDeferred)) return false;
    m_deferred.push_back(std::move(call));
    PostDeferred();
    return true;
}

void CNotePanel::PostDeferred() {
    if (m_deferred.empty() || m_deferredPosted || !Hwnd()) return;
    m_deferredPosted = PostMessageW(Hwnd(), kMsgRunDeferred, 0, 0) != FALSE;
}

void CNotePanel::RunDeferred() {
    m_deferredPosted = false;
    // A call that opens a modal window of its own leaves the rest waiting for it.
    while (!m_deferred.empty() && !m_modal.Busy()) {
        std::function<void()> call = std::move(m_deferred.front());
        m_deferred.erase(m_deferred.begin());
        const bool outer = std::exchange(m_runningDeferred, true);
        call();
        m_runningDeferred = outer;
    }
}

CNotePanel::NoteMark CNotePanel::MarkNote(const std::wstring& id) const {
    return NoteMark{id, m_noteOpen && m_note.id == id, m_store.Get(id), KeyOf(id)};
}

bool CNotePanel::StillAsMarked(const NoteMark& mark) const {
    return (m_noteOpen && m_note.id == mark.id) == mark.open && m_store.Get(mark.id) == mark.stored &&
           KeyOf(mark.id) == mark.key;
}

}  // namespace korv

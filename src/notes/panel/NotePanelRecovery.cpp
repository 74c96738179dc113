// The files an earlier end left the open note's unsaved edits in: named in
// the top bar beside the note, opened or deleted from its button.
#include "notes/panel/NotePanel.h"

#include "core/FileUtil.h"
#include "core/ShellOpen.h"
#include "core/Texts.h"
#include "fw/FormatText.h"
#include "fw/PopupMenu.h"
#include "notes/store/NoteRecovery.h"

namespace korv {

namespace {

enum RecoveryMenuCommand : UINT { kRmOpen = 1, kRmDelete = 2 };

}  // namespace

void CNotePanel::FindRecoveryFiles() {
    m_recoveryFiles.clear();
    if (m_noteOpen && !m_note.id.empty()) m_recoveryFiles = NoteRecoveryFiles(m_folder, m_note.id);
}

void CNotePanel::RunRecoveryButton() {
    const int i = IndexOfButton(kButtonRecovery);
    if (!m_noteOpen || m_recoveryFiles.empty() || i < 0) return;
    const std::wstring path = m_recoveryFiles.front();
    POINT corner{m_buttons[static_cast<size_t>(i)].rect.left, m_buttons[static_cast<size_t>(i)].rect.bottom};
    ClientToScreen(Hwnd(), &corner);
    fw::PopupMenu menu;
    menu.AddItem(kRmOpen, Tr(1260));
    menu.AddItem(kRmDelete, Tr(1173));
    switch (TrackMenu(menu, corner)) {
        case kRmOpen:
            ShellOpen({Hwnd(), L"open", path});
            break;
        case kRmDelete:
            if (!ConfirmWarning(fw::FormatText(Tr(1374), {path}))) break;
            if (!DeleteFileW(path.c_str()) && !IsKnownMissing(path)) break;
            FindRecoveryFiles();
            Relayout();
            break;
        default:
            break;
    }
}

}  // namespace korv

/*
 * Shows a note's saved versions and passes back the time of the one chosen. Rows go into the list
 * in the order of m_versions, so a row number is also an index into that vector, and both the
 * preview and the final choice rely on it. List notifications arrive in OnMessage: a newly
 * selected row loads its text through the reader callback and enables OK, and a double click takes
 * the same path as OK.
 */
#include "dialogs/notes/NoteVersionsDlg.h"

#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "fw/Controls.h"
#include "fw/FormatText.h"
#include "notes/store/NoteReminders.h"

#include <commctrl.h>

namespace korv {

// There is no unit above KB: 1536 gives "1.5 KB" and 1048576 gives "1024.0 KB".
std::wstring VersionSizeText(uint64_t bytes) {
    if (bytes > 1023) return fw::FormatText(L"%.1f KB", {static_cast<double>(bytes) / 1024.0});
    return fw::FormatText(L"%llu B", {bytes});
}

CNoteVersionsDlg::CNoteVersionsDlg(std::vector<NoteVersion> versions, NoteVersionReader read, HWND owner)
    : fw::Dialog(fw::DialogTemplate::FromResource(IDD_NOTE_VERSIONS)),
      m_versions(std::move(versions)),
      m_read(std::move(read)),
      m_owner(owner) {}

bool CNoteVersionsDlg::OnInitDialog() {
    fw::Dialog::OnInitDialog();
    SetWindowTextW(Hwnd(), Tr(1265));
    SetDlgItemTextW(Hwnd(), IDOK, Tr(1268));
    SetDlgItemTextW(Hwnd(), IDCANCEL, Tr(199));
    SetDlgItemTextW(Hwnd(), kNoteVersionHintId, Tr(m_versions.empty() ? 1269 : 1270));
    const fw::ListView list(Hwnd(), kNoteVersionListId);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
    list.AddColumn(Tr(1266), 10, LVCFMT_LEFT);
    list.AddColumn(Tr(1267), 10, LVCFMT_RIGHT);
    list.SizeColumnsToClient({62, 38});
    for (const NoteVersion& v : m_versions) {
        const int row = list.AddItem(FormatLocalDateTime(v.timestamp));
        list.SetItemText(row, 1, VersionSizeText(v.size));
    }
    // OK starts disabled and must be so before the first row is selected, because that selection's
    // notification enables it again. With no versions it stays disabled.
    fw::Control(Hwnd(), IDOK).Enable(false);
    if (!m_versions.empty()) list.Select(0);
    DialogThemeOptions theme;
    theme.mutedIds = {kNoteVersionHintId};
    ApplyDialogTheme(this, theme);
    return true;
}

void CNoteVersionsDlg::OnItemChanged(const NMLISTVIEW& change) {
    // A list view also reports rows that lose the selection and changes that aren't about state;
    // only a row that is now selected loads a preview.
    if (!(change.uChanged & LVIF_STATE) || !(change.uNewState & LVIS_SELECTED)) return;
    if (change.iItem < 0 || change.iItem >= static_cast<int>(m_versions.size())) return;
    std::wstring text;
    if (m_read) m_read(m_versions[static_cast<size_t>(change.iItem)].timestamp, text);
    SetDlgItemTextW(Hwnd(), kNoteVersionPreviewId, ConvertToCrLf(text).c_str());
    fw::Control(Hwnd(), IDOK).Enable(true);
}

void CNoteVersionsDlg::OnDblClk() { OnOK(); }

void CNoteVersionsDlg::OnOK() {
    const int row = fw::ListView(Hwnd(), kNoteVersionListId).Selected();
    // A double click can get here with no row selected; the dialog then stays open and time stays
    // as it was.
    if (row < 0 || row >= static_cast<int>(m_versions.size())) return;
    time = m_versions[static_cast<size_t>(row)].timestamp;
    End(IDOK);
}

INT_PTR CNoteVersionsDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && lp) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
        if (hdr->idFrom == kNoteVersionListId && hdr->code == LVN_ITEMCHANGED) {
            OnItemChanged(*reinterpret_cast<const NMLISTVIEW*>(lp));
            return TRUE;
        }
        if (hdr->idFrom == kNoteVersionListId && hdr->code == NM_DBLCLK) {
            OnDblClk();
            return TRUE;
        }
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

}  // namespace korv

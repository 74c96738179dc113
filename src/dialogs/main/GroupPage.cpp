/*
 * Builds a group file from a name field and a multi-line field of web addresses. Edits to the name
 * refresh the add button, and Create reads both fields anew, filters the addresses and passes the
 * writing to WritePageFile.
 */
#include "dialogs/main/GroupPage.h"

#include "core/FileUtil.h"
#include "core/GroupFile.h"
#include "core/SafeFileName.h"
#include "core/Texts.h"
#include "dialogs/main/NewEntryDlg.h"
#include "fw/WindowText.h"

#include <algorithm>

namespace korv {

// Lines keep the order of their first appearance. The comparison is exact, so two spellings that
// differ in case both stay.
std::vector<std::wstring> GroupUrlLines(const std::wstring& text) {
    std::vector<std::wstring> kept;
    for (const std::wstring& piece : SplitAt(text, L'\n')) {
        const std::wstring line = TrimSpaces(piece);
        if (IsWebUrl(line) && std::find(kept.begin(), kept.end(), line) == kept.end()) kept.push_back(line);
    }
    return kept;
}

CGroupPage::CGroupPage() : m_title(Tr(319)) {}

std::vector<int> CGroupPage::ControlIds() const {
    return {kGroupNameLabelId, kGroupNameId, kGroupUrlsLabelId, kGroupUrlsId};
}

void CGroupPage::InitControls(CNewEntryDlg& dialog) {
    SetDlgItemTextW(dialog.Hwnd(), kGroupNameLabelId, Tr(320));
    SetDlgItemTextW(dialog.Hwnd(), kGroupUrlsLabelId, Tr(341));
    // Zero raises the limit to the control's maximum; the default limit could cut off a long
    // address list.
    SendDlgItemMessageW(dialog.Hwnd(), kGroupUrlsId, EM_SETLIMITTEXT, 0, 0);
}

void CGroupPage::OnShow(CNewEntryDlg& dialog) { SetFocus(dialog.Item(kGroupNameId)); }

bool CGroupPage::OnCommand(CNewEntryDlg& dialog, int id, int code) {
    if (id != kGroupNameId || code != EN_CHANGE) return false;
    dialog.UpdateAddButton();
    return true;
}

// Only the name is required; a group without a valid address can be created too.
bool CGroupPage::CanCreate(CNewEntryDlg& dialog) {
    return !TrimSpaces(fw::WindowText(dialog.Item(kGroupNameId))).empty();
}

bool CGroupPage::Create(CNewEntryDlg& dialog, std::vector<std::wstring>& created) {
    const std::wstring name = TrimSpaces(fw::WindowText(dialog.Item(kGroupNameId)));
    const std::wstring path = UniqueLinkPath(dialog.TargetFolder(), SanitizeFileName(name), L".korvgroup");
    const std::vector<std::wstring> urls = GroupUrlLines(fw::WindowText(dialog.Item(kGroupUrlsId)));
    // The callback refers to the local urls, so it must run before Create returns.
    return WritePageFile(
        path, dialog.TargetFolder(), L"Gruppe", [&urls](const std::wstring& p) { return WriteGroupFile(p, urls); },
        created);
}

}  // namespace korv

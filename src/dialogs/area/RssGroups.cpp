// The Groups tab of the news page: the working list of keyword groups.
#include "dialogs/area/RssCfgDlg.h"

#include "core/Texts.h"
#include "dialogs/area/NewsPageModel.h"
#include "dialogs/area/PageFields.h"
#include "fw/Controls.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"

#include <algorithm>
#include <utility>

namespace korv {

// Returns true for any notification of the list and the two edits, so the base class does not see
// them. Buttons count just when clicked, and an unknown id gives false, which lets OnCommand pass
// it on.
bool CRssCfgDlg::OnGroupCommand(int id, int code) {
    switch (id) {
        case kNewsGroupListId:
            if (code == LBN_SELCHANGE) OnGroupSelect();
            return true;
        case kNewsGroupNameId:
            if (code == EN_CHANGE) OnGroupNameChange();
            return true;
        case kNewsGroupKeywordsId:
            if (code == EN_CHANGE) OnGroupKeywordsChange();
            return true;
        default:
            break;
    }
    if (code != BN_CLICKED) return false;
    switch (id) {
        case kNewsNewGroupId:
            OnNewGroup();
            return true;
        case kNewsDeleteGroupId:
            OnDeleteGroup();
            return true;
        case kNewsGroupUpId:
        case kNewsGroupDownId:
            OnMoveGroup(id == kNewsGroupUpId);
            return true;
        default:
            return false;
    }
}

// Rebuilds all rows and makes the given index current; one outside the list, such as -1 or any
// index when the list is empty, means no selection. ShowGroup is called directly because a list
// box sends no LBN_SELCHANGE for a selection set by the program.
void CRssCfgDlg::RefreshGroupList(int index) {
    fw::ListBox list(Hwnd(), kNewsGroupListId);
    list.Clear();
    for (const FeedGroup& group : m_groups)
        list.Add(GroupDisplayName(group));
    m_group = index >= 0 && index < static_cast<int>(m_groups.size()) ? index : -1;
    list.Select(m_group);
    ShowGroup();
}

void CRssCfgDlg::ShowGroup() {
    const HWND d = Hwnd();
    const bool selected = HasGroup();
    // A single-line edit sends EN_CHANGE even for text set by code. Without the flag the handlers
    // would write the text back into the group and replace its list row.
    m_filling = true;
    const FeedGroup group = selected ? m_groups[static_cast<size_t>(m_group)] : FeedGroup{};
    SetDlgItemTextW(d, kNewsGroupNameId, group.name.c_str());
    SetDlgItemTextW(d, kNewsGroupKeywordsId, group.keywords.c_str());
    m_filling = false;
    for (int id :
         {kNewsGroupNameLabelId, kNewsGroupNameId, kNewsGroupKeywordsLabelId, kNewsGroupKeywordsId, kNewsDeleteGroupId})
        EnableWindow(GetDlgItem(d, id), selected ? TRUE : FALSE);
    // With three groups last is 2: the first group can only move down, the last only up. With one
    // group both buttons are disabled.
    const int last = static_cast<int>(m_groups.size()) - 1;
    EnableWindow(GetDlgItem(d, kNewsGroupUpId), selected && m_group > 0 ? TRUE : FALSE);
    EnableWindow(GetDlgItem(d, kNewsGroupDownId), selected && m_group < last ? TRUE : FALSE);
    EnableWindow(GetDlgItem(d, kNewsNewGroupId), m_groups.size() < kMaxFeedGroups ? TRUE : FALSE);
}

// Nothing has to be saved before the switch, unlike with feeds, since name and keywords are stored
// as they are typed.
void CRssCfgDlg::OnGroupSelect() {
    m_group = fw::ListBox(Hwnd(), kNewsGroupListId).Selected();
    ShowGroup();
}

void CRssCfgDlg::OnGroupNameChange() {
    if (m_filling || !HasGroup()) return;
    FeedGroup& group = m_groups[static_cast<size_t>(m_group)];
    group.name = ControlText(Hwnd(), kNewsGroupNameId, kGroupNameMax);
    fw::ListBox list(Hwnd(), kNewsGroupListId);
    // A list box has no message to change a row's text, so the row is deleted and inserted at the
    // same index. Deleting it loses the selection, which is then set again.
    list.Delete(m_group);
    list.Insert(m_group, GroupDisplayName(group));
    list.Select(m_group);
}

void CRssCfgDlg::OnGroupKeywordsChange() {
    if (m_filling || !HasGroup()) return;
    m_groups[static_cast<size_t>(m_group)].keywords = ControlText(Hwnd(), kNewsGroupKeywordsId, kNewsTextMax);
}

void CRssCfgDlg::OnNewGroup() {
    // ShowGroup disables the button at the limit; this test keeps the limit even if the command
    // still arrives.
    if (m_groups.size() >= kMaxFeedGroups) {
        fw::ShowMessageBox(Hwnd(), fw::FormatText(Tr(543), {static_cast<int>(kMaxFeedGroups)}), Tr(0),
                           MB_OK | MB_ICONINFORMATION);
        return;
    }
    FeedGroup group;
    // The number is the new group's position: with two groups present it is 3.
    group.name = fw::FormatText(Tr(540), {static_cast<int>(m_groups.size()) + 1});
    m_groups.push_back(std::move(group));
    RefreshGroupList(static_cast<int>(m_groups.size()) - 1);
    HWND name = Item(kNewsGroupNameId);
    SetFocus(name);
    // The whole name is selected so that typing replaces the suggested one.
    SendMessageW(name, EM_SETSEL, 0, -1);
    SendMessageW(name, EM_SCROLLCARET, 0, 0);
}

void CRssCfgDlg::OnDeleteGroup() {
    if (!HasGroup()) return;
    const std::wstring question = fw::FormatText(Tr(542), {GroupDisplayName(m_groups[static_cast<size_t>(m_group)])});
    if (fw::ShowMessageBox(Hwnd(), question, Tr(0), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    m_groups.erase(m_groups.begin() + m_group);
    // The following group moves up into the selection. Deleting index 2 of three gives min(2, 1) =
    // 1, and deleting the sole group gives min(0, -1) = -1, no selection.
    RefreshGroupList(std::min(m_group, static_cast<int>(m_groups.size()) - 1));
}

void CRssCfgDlg::OnMoveGroup(bool up) {
    if (!HasGroup()) return;
    const int to = up ? m_group - 1 : m_group + 1;
    // The first group cannot go up nor the last one down; the order stays as it is.
    if (to < 0 || to >= static_cast<int>(m_groups.size())) return;
    std::swap(m_groups[static_cast<size_t>(m_group)], m_groups[static_cast<size_t>(to)]);
    // The selection follows the moved group, so repeated clicks carry it further.
    RefreshGroupList(to);
}

}  // namespace korv

/*
 * Shows two profiles side by side, each as a combo box with a list of its areas, and passes the
 * ticked source areas to the transfer callback. Rows serve as indexes: combo rows follow
 * m_config.profiles and source rows follow m_sourceIds, so the controls must be refilled when the
 * data behind them changes. After a change of selection, mode or ticks, UpdateState derives the
 * texts and the Run button anew from the controls. While code fills the controls, m_filling keeps
 * their notifications from triggering that work.
 */
#include "dialogs/main/ConfigOrgDlg.h"

#include "core/DialogTheme.h"
#include "core/Texts.h"
#include "dialogs/main/NewAreaTypeDlg.h"
#include "fw/Controls.h"
#include "fw/Dpi.h"
#include "fw/FormatText.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

constexpr int kKindColumnWidth = 64;
constexpr int kMinTitleColumnWidth = 40;

struct Caption {
    int id;
    int text;
};

constexpr Caption kCaptions[] = {{2000, 900},
                                 {2001, 901},
                                 {2004, 902},
                                 {2006, 903},
                                 {kConfigOrgAllId, 907},
                                 {kConfigOrgNoneId, 908},
                                 {2010, 904},
                                 {kConfigOrgCopyId, 905},
                                 {kConfigOrgMoveId, 906},
                                 {IDCANCEL, 199}};

// The first column takes what the second one and a vertical scroll bar leave, so that a scroll bar
// appearing later does not cover the second. With a client width of 300, a second column of 64 and
// a scroll bar of 17, the title gets 219.
void SetUpList(HWND list, bool checkBoxes) {
    const fw::ListView view(GetParent(list), GetDlgCtrlID(list));
    DWORD style = LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT;
    if (checkBoxes) style |= LVS_EX_CHECKBOXES;
    view.SetExtendedStyle(style);
    RECT client{};
    GetClientRect(list, &client);
    const int kind = fw::ScaleForDpi(kKindColumnWidth, fw::DpiOf(list));
    const int title =
        std::max(kMinTitleColumnWidth, static_cast<int>(client.right) - kind - GetSystemMetrics(SM_CXVSCROLL));
    view.AddColumn(L"", title);
    view.AddColumn(L"", kind);
}

}  // namespace

CConfigOrgDlg::CConfigOrgDlg(Config& config, AreaTransfer transfer, HWND parent)
    : fw::Dialog(fw::DialogTemplate::FromResource(kConfigOrgDialog)),
      m_config(config),
      m_transfer(std::move(transfer)),
      m_parent(parent) {}

bool CConfigOrgDlg::OnInitDialog() {
    // Must come first: the active profile and the profile list are read below.
    m_config.EnsureDefaultProfile();
    HWND d = Hwnd();
    SetWindowTextW(d, Tr(899));
    for (const Caption& c : kCaptions)
        SetDlgItemTextW(d, c.id, Tr(c.text));
    SetDlgItemTextW(d, kConfigOrgSwapId, L"\u21C4");
    fw::CheckBox(d, kConfigOrgCopyId).SetChecked(true);
    SetUpList(Item(kConfigOrgSourceListId), true);
    SetUpList(Item(kConfigOrgTargetListId), false);

    const std::wstring source = m_config.activeProfile;
    std::wstring target = m_config.profiles.empty() ? std::wstring() : m_config.profiles.front().id;
    // Preselects the first profile that is not the active one. If there is no other, source and
    // target are the same and UpdateState disables the Run button.
    for (const Profile& p : m_config.profiles) {
        if (p.id != source) {
            target = p.id;
            break;
        }
    }
    FillProfileLists(source, target);
    FillAreaLists();
    ApplyDialogTheme(this, DialogThemeOptions{});
    UpdateState();
    // Stands after UpdateState, which writes the same status text and would replace this message.
    if (m_config.profiles.size() < 2) {
        SetDlgItemTextW(d, kConfigOrgStatusId, Tr(914));
        EnableWindow(Item(kConfigOrgRunId), FALSE);
    }
    return true;
}

std::wstring CConfigOrgDlg::SelectedId(int comboId) const {
    const int index = fw::ComboBox(Hwnd(), comboId).Selected();
    // Covers a combo box without a selection and a row beyond the end of the profiles; callers get
    // an empty id for both.
    if (index < 0 || static_cast<size_t>(index) >= m_config.profiles.size()) return {};
    return m_config.profiles[static_cast<size_t>(index)].id;
}

// Rebuilds both combo boxes in profile order, which SelectedId depends on. An id that matches no
// profile selects row 0. The area lists are left alone, so FillAreaLists has to follow.
void CConfigOrgDlg::FillProfileLists(const std::wstring& sourceId, const std::wstring& targetId) {
    m_filling = true;
    for (const auto& [comboId, wanted] : {std::pair{kConfigOrgSourceId, &sourceId}, {kConfigOrgTargetId, &targetId}}) {
        const fw::ComboBox combo(Hwnd(), comboId);
        combo.Clear();
        int selected = 0;
        for (size_t i = 0; i < m_config.profiles.size(); ++i) {
            const Profile& p = m_config.profiles[i];
            std::wstring text = p.name;
            if (p.id == m_config.activeProfile) text += std::wstring(L"  (") + Tr(911) + L")";
            combo.Add(text);
            if (p.id == *wanted) selected = static_cast<int>(i);
        }
        combo.Select(selected);
    }
    m_filling = false;
}

// With `ids`, one id is appended for each area row, which keeps index and row number equal. The
// placeholder for an empty list gets none. The caller clears `ids` beforehand.
void CConfigOrgDlg::FillAreaList(int listId, const std::wstring& profileId, std::vector<std::wstring>* ids) {
    const fw::ListView list(Hwnd(), listId);
    list.Clear();
    const std::vector<AreaCfg>* areas = profileId.empty() ? nullptr : m_config.ProfileAreas(profileId);
    if (!areas || areas->empty()) {
        list.AddItem(Tr(919));
        return;
    }
    for (const AreaCfg& area : *areas) {
        const int row = list.AddItem(area.title.empty() ? area.id : area.title);
        list.SetItemText(row, 1, KindDisplayName(area.kind));
        if (ids) {
            list.SetChecked(row, false);
            ids->push_back(area.id);
        }
    }
}

// Reads the profiles from the combo boxes, so these must be filled first. All ticks are lost, as
// the rows are made anew.
void CConfigOrgDlg::FillAreaLists() {
    m_filling = true;
    m_sourceIds.clear();
    FillAreaList(kConfigOrgSourceListId, SelectedId(kConfigOrgSourceId), &m_sourceIds);
    FillAreaList(kConfigOrgTargetListId, SelectedId(kConfigOrgTargetId), nullptr);
    m_filling = false;
}

std::vector<std::wstring> CConfigOrgDlg::TickedIds() const {
    const fw::ListView list(Hwnd(), kConfigOrgSourceListId);
    std::vector<std::wstring> ids;
    // Counts over the ids and not over the rows, so a tick on the placeholder row has no effect.
    for (size_t row = 0; row < m_sourceIds.size(); ++row)
        if (list.IsChecked(static_cast<int>(row))) ids.push_back(m_sourceIds[row]);
    return ids;
}

bool CConfigOrgDlg::Moving() const { return fw::CheckBox(Hwnd(), kConfigOrgMoveId).IsChecked(); }

// Changes nothing but texts and the Run button. An equal source and target is reported before
// missing ticks, and the status is cleared when a transfer is possible. A message of another kind
// must therefore be set after this call.
void CConfigOrgDlg::UpdateState() {
    HWND d = Hwnd();
    const bool move = Moving();
    SetDlgItemTextW(d, kConfigOrgHintId, Tr(move ? 910 : 909));
    SetDlgItemTextW(d, kConfigOrgRunId, Tr(move ? 906 : 905));
    const bool same = SelectedId(kConfigOrgSourceId) == SelectedId(kConfigOrgTargetId);
    const bool ticked = !TickedIds().empty();
    EnableWindow(Item(kConfigOrgRunId), !same && ticked);
    SetDlgItemTextW(d, kConfigOrgStatusId, same ? Tr(912) : !ticked ? Tr(913) : L"");
}

void CConfigOrgDlg::TickAll(bool tick) {
    const fw::ListView list(Hwnd(), kConfigOrgSourceListId);
    // Without the flag each row would run UpdateState through OnListChanged; this way it runs once
    // at the end.
    m_filling = true;
    for (size_t row = 0; row < m_sourceIds.size(); ++row)
        list.SetChecked(static_cast<int>(row), tick);
    m_filling = false;
    UpdateState();
}

void CConfigOrgDlg::Swap() {
    // Both ids are taken before FillProfileLists clears the combo boxes they are read from.
    const std::wstring source = SelectedId(kConfigOrgSourceId);
    const std::wstring target = SelectedId(kConfigOrgTargetId);
    FillProfileLists(target, source);
    FillAreaLists();
    UpdateState();
}

void CConfigOrgDlg::OnOK() { RunTransfer(); }

void CConfigOrgDlg::RunTransfer() {
    HWND run = Item(kConfigOrgRunId);
    // Enter arrives here through OnOK even when the button is disabled, so its state is tested
    // again. It carries the conditions from UpdateState: two different profiles and at least one
    // tick.
    if (!run || !IsWindowEnabled(run) || !m_transfer) return;
    const bool move = Moving();
    const std::wstring source = SelectedId(kConfigOrgSourceId);
    const std::wstring target = SelectedId(kConfigOrgTargetId);
    const int count = m_transfer(source, target, TickedIds(), move);
    // Refreshed even when nothing was transferred, to show the document as it is now. This drops
    // the ticks, so UpdateState disables the button and a second Enter does not repeat the
    // transfer.
    FillAreaLists();
    UpdateState();
    if (count <= 0) return;
    // Looked up after the callback, which may have changed the document; a profile no longer found
    // gives an empty name.
    const Profile* profile = m_config.FindProfile(target);
    const std::wstring name = profile ? profile->name : std::wstring();
    // Set last, since UpdateState has just written its own status for a list without ticks.
    SetDlgItemTextW(Hwnd(), kConfigOrgStatusId,
                    fw::FormatText(Tr(move ? 916 : 915), {static_cast<int64_t>(count), name}).c_str());
}

bool CConfigOrgDlg::OnCommand(int id, int code, HWND control) {
    switch (id) {
        case kConfigOrgSourceId:
        case kConfigOrgTargetId:
            if (code != CBN_SELCHANGE || m_filling) return false;
            FillAreaLists();
            UpdateState();
            return true;
        case kConfigOrgCopyId:
        case kConfigOrgMoveId:
            if (code != BN_CLICKED) return false;
            UpdateState();
            return true;
        case kConfigOrgSwapId:
            if (code == BN_CLICKED) Swap();
            return true;
        case kConfigOrgAllId:
        case kConfigOrgNoneId:
            if (code == BN_CLICKED) TickAll(id == kConfigOrgAllId);
            return true;
        case kConfigOrgRunId:
            if (code == BN_CLICKED) RunTransfer();
            return true;
        default:
            return fw::Dialog::OnCommand(id, code, control);
    }
}

void CConfigOrgDlg::OnListChanged(const NMLISTVIEW& change) {
    // A negative item index stands for a change to all items and names no row to act on.
    if (m_filling || !(change.uChanged & LVIF_STATE) || change.iItem < 0) return;
    if (change.hdr.idFrom == kConfigOrgSourceListId) {
        // The tick is kept in the state image bits: going from image 1 to image 2 turns 0x1000
        // into 0x2000, and the exclusive or leaves 0x3000. A mere change of selection or focus
        // leaves these bits equal and is ignored.
        if ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK) UpdateState();
        return;
    }
    // The target list only shows: a selection there goes again at once.
    if (change.hdr.idFrom == kConfigOrgTargetListId && (change.uNewState & LVIS_SELECTED)) {
        // The state stays zero and the mask names the bits to clear. The notification this causes
        // no longer has LVIS_SELECTED set, so it does not come back here.
        LVITEMW clear{};
        clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(change.hdr.hwndFrom, LVM_SETITEMSTATE, static_cast<WPARAM>(change.iItem),
                     reinterpret_cast<LPARAM>(&clear));
    }
}

INT_PTR CConfigOrgDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lp);
        if (header && header->code == LVN_ITEMCHANGED) {
            OnListChanged(*reinterpret_cast<const NMLISTVIEW*>(lp));
            return TRUE;
        }
    }
    return fw::Dialog::OnMessage(msg, wp, lp);
}

}  // namespace korv

/*
 * Edits a mirror area's folder pairs and shared settings as a page of the area dialog. Opening
 * copies the pairs into m_pairs, which the pair actions change, while edited settings live in the
 * controls alone. Code that needs them before Apply goes through BaseOptions, which reads the
 * controls into a throwaway copy of the record. Changing the pairs or one of the watched options
 * refills the list, because its rows show the options that result for each pair. Apply makes its
 * checks first and writes to the record only when they pass.
 */
#include "dialogs/area/MirrorCfgDlg.h"

#include "core/DialogPalette.h"
#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "core/config/MirrorAreaOptions.h"
#include "dialogs/area/MirrorPageModel.h"
#include "fw/CommonDialogs.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "fw/PopupMenu.h"
#include "fw/WindowText.h"
#include "mirror/engine/MirrorTexts.h"
#include "mirror/engine/PairListText.h"
#include "mirror/engine/PairRoots.h"
#include "mirror/ui/MirrorPairWizard.h"
#include "mirror/ui/MirrorTextDlg.h"
#include "mirror/ui/PairWizardInput.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>

namespace korv {

namespace {

// Section numbers index both kSectionTitles and the lists in SectionControls, so the three must
// keep the same order.
constexpr int kSectionPairs = 0;
constexpr int kSectionDefaults = 1;
constexpr int kSectionSchedule = 2;
constexpr int kSectionFilter = 3;
constexpr int kSectionAdvanced = 4;
constexpr int kSectionTitles[] = {617, 770, 619, 618, 657};
// Positions in the run list, which must follow the order of the mirrorRun texts in ListFields.
constexpr int kRunDailyEntry = 2;
constexpr int kRunIntervalEntry = 1;

// The controls that ShowSection shows and hides together. A number out of range is clamped to the
// nearest section. A control missing from these lists is never switched and looks the same on each
// tab.
const std::vector<int>& SectionControls(int section) {
    static const std::vector<int> sections[] = {
        {1441, 1760, 1443, 1767, 1761, 1762, 1763, 1764, 1447},
        {1766, 1691, 1692, 1693, 1694, 1446, 1670, 1671, 1672, 1673, 1674, 1675, 1676, 1677, 1678, 1679, 1680, 1681,
         1695},
        {1711, 1712, 1713, 1714, 1715, 1716, 1717, 1718, 1719},
        {1444, 1696, 1445, 1697, 1698, 1699, 1700, 1701, 1702, 1703, 1704, 1705, 1706, 1707, 1708, 1709, 1710},
        {1720, 1721, 1722, 1723, 1724, 1725, 1726, 1727, 1728, 1729, 1730, 1731, 1768, 1769, 1732},
    };
    return sections[std::clamp(section, 0, kSectionAdvanced)];
}

// Control id and text number, applied once when the page opens.
constexpr std::pair<int, int> kTexts[] = {
    {1441, 154}, {1443, 757}, {1767, 829}, {1761, 758}, {1762, 759}, {1763, 830}, {1447, 157}, {1766, 771},
    {1691, 620}, {1693, 624}, {1446, 156}, {1670, 597}, {1672, 601}, {1674, 602}, {1676, 603}, {1677, 604},
    {1679, 605}, {1681, 606}, {1711, 642}, {1713, 648}, {1715, 649}, {1716, 650}, {1718, 651}, {1719, 652},
    {1444, 155}, {1696, 630}, {1697, 629}, {1699, 634}, {1701, 635}, {1703, 636}, {1704, 637}, {1706, 638},
    {1708, 639}, {1709, 640}, {1710, 641}, {1720, 658}, {1722, 659}, {1724, 660}, {1725, 661}, {1727, 662},
    {1728, 663}, {1729, 664}, {1730, 665}, {1731, 666}, {1768, 850}, {1732, 667}, {1765, 772},
};

// A drop-down list bound to an int setting. The setting holds the position of the chosen entry, so
// reordering the texts would change the meaning of stored values. The fallback is stored when
// there is no valid selection.
struct ListField {
    int id;
    std::vector<int> texts;
    int MirrorSettings::*key;
    int fallback;
};

const std::vector<ListField>& ListFields() {
    static const std::vector<ListField> fields = {
        {1692, {621, 622, 623}, &MirrorSettings::mirrorMode, 0},
        {1694, {625, 626, 627}, &MirrorSettings::mirrorConflict, 0},
        {1671, {598, 599, 600}, &MirrorSettings::mirrorDeleteMode, 2},
        {1712, {643, 644, 645, 646, 647}, &MirrorSettings::mirrorRun, 0},
        {1769, {846, 847, 848}, &MirrorSettings::mirrorSpeed, 1},
    };
    return fields;
}

// A number box bound to an int setting, with the fallback and limits used when its text is read
// back.
struct NumberField {
    int id;
    int MirrorSettings::*key;
    int fallback;
    int minimum;
    int maximum;
};

// The interval, for example, falls back to 60 and has the limits 1 and 100000; it is the only row
// whose minimum is not 0.
constexpr NumberField kNumbers[] = {
    {1673, &MirrorSettings::mirrorKeepDays, 30, 0, 3650},
    {1675, &MirrorSettings::mirrorKeepCount, 0, 0, 1000},
    {1678, &MirrorSettings::mirrorGuardMaxFiles, 100, 0, 1000000},
    {1680, &MirrorSettings::mirrorGuardPercent, 25, 0, 100},
    {1700, &MirrorSettings::mirrorMinSizeMb, 0, 0, 10000000},
    {1702, &MirrorSettings::mirrorMaxSizeMb, 0, 0, 10000000},
    {1705, &MirrorSettings::mirrorOlderDays, 0, 0, 36500},
    {1707, &MirrorSettings::mirrorNewerDays, 0, 0, 36500},
    {1714, &MirrorSettings::mirrorIntervalMin, 60, 1, 100000},
    {1721, &MirrorSettings::mirrorRetryCount, 3, 0, 20},
    {1723, &MirrorSettings::mirrorRetryWaitSec, 10, 0, 300},
    {1726, &MirrorSettings::mirrorTimeTolSec, 2, 0, 3600},
};

struct CheckField {
    int id;
    bool MirrorSettings::*key;
};

// FillControls and StoreSettings both walk this table, so one row covers showing and storing a
// checkbox.
constexpr CheckField kChecks[] = {
    {1447, &MirrorSettings::mirrorAutoStart},    {1446, &MirrorSettings::mirrorDeleteExtra},
    {1709, &MirrorSettings::mirrorSkipHidden},   {1710, &MirrorSettings::mirrorSkipSystem},
    {1718, &MirrorSettings::mirrorNotOnBattery}, {1728, &MirrorSettings::mirrorIgnoreDst},
    {1729, &MirrorSettings::mirrorVerifyHash},   {1730, &MirrorSettings::mirrorCompareHash},
    {1731, &MirrorSettings::mirrorCopyAcl},
};

// One line for each warning without a trailing break; no warnings give an empty text, which
// UpdateDefaultsHint tests for.
std::wstring WarningLines(const std::vector<PairWarning>& warnings) {
    std::wstring text;
    for (PairWarning w : warnings) {
        if (!text.empty()) text += L"\r\n";
        text += fw::FormatText(Tr(768), {PairWarningText(w)});
    }
    return text;
}

}  // namespace

// Walks the current areas and those of each profile, so an area kept only in a profile counts too.
// The area with areaId is skipped wherever it is stored, or its own pairs would be held against
// it.
std::vector<PairReach> MirrorPairsOfOtherAreas(const Config& config, const std::wstring& areaId) {
    std::vector<PairReach> out;
    auto add = [&](const std::vector<AreaCfg>& areas) {
        for (const AreaCfg& area : areas) {
            if (area.kind != L"mirror" || area.id == areaId) continue;
            for (PairReach& reach : EnabledPairReaches(area.mirror.mirrorPairs, MirrorOptionsFromAreaCfg(area, L""))) {
                // The area's title joins the label, so that equally named pairs of different areas
                // can be told apart.
                reach.label = fw::FormatText(Tr(485), {reach.label, area.title});
                out.push_back(std::move(reach));
            }
        }
    };
    add(config.areas);
    for (const Profile& profile : config.profiles)
        add(profile.areas);
    return out;
}

CMirrorCfgDlg::CMirrorCfgDlg(AreaCfg& record, std::wstring stateFolder, std::vector<PairReach> elsewhere)
    : CAreaPage(fw::DialogTemplate::FromResource(kMirrorCfgDialog)),
      m_record(record),
      m_stateFolder(std::move(stateFolder)),
      m_elsewhere(std::move(elsewhere)) {}

// A modal box disables its owner, so the surrounding dialog is used in place of the child page.
// The page itself serves only when it has no parent.
HWND CMirrorCfgDlg::Owner() const {
    HWND parent = GetParent(Hwnd());
    return parent ? parent : Hwnd();
}

// In screen coordinates, for the popup menus that open under a button.
POINT CMirrorCfgDlg::BelowButton(int id) const {
    RECT r{};
    GetWindowRect(Item(id), &r);
    return {r.left, r.bottom};
}

bool CMirrorCfgDlg::OnInitDialog() {
    CAreaPage::OnInitDialog();
    m_pairs = m_record.mirror.mirrorPairs;
    m_tabs.Attach(Hwnd(), kMirrorCfgTabsId);
    m_list.Attach(Hwnd(), kMirrorCfgListId);
    for (const auto& [id, text] : kTexts)
        SetDlgItemTextW(Hwnd(), id, Tr(text));
    for (const ListField& f : ListFields())
        for (int text : f.texts)
            SendDlgItemMessageW(Hwnd(), f.id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Tr(text)));
    m_list.SetExtendedStyle(LVS_EX_DOUBLEBUFFER | LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    // Starting widths only; FillPairList replaces them with widths fitted to the list.
    const int widths[] = {56, 120, 120, 80, 80, 50};
    for (int c = 0; c < 6; ++c)
        m_list.AddColumn(Tr(751 + c), widths[c]);
    m_cellTip.Attach(m_list.Hwnd(), IsDarkTheme());
    for (const NumberField& n : kNumbers)
        SendDlgItemMessageW(Hwnd(), n.id, EM_SETLIMITTEXT, 7, 0);
    SendDlgItemMessageW(Hwnd(), kMirrorCfgDailyId, EM_SETLIMITTEXT, 5, 0);
    // The lists have their entries by now, which selecting one requires. The calls below read the
    // settings back from the controls, so the values must be in place before the tabs and the pair
    // list are built.
    FillControls(m_record.mirror);
    // A record that already has such settings opens with the two extra tabs showing.
    m_advanced = HasAdvancedMirrorSettings(m_record.mirror);
    CheckDlgButton(Hwnd(), kMirrorCfgAdvancedId, m_advanced ? BST_CHECKED : BST_UNCHECKED);
    RebuildSectionTabs(kSectionPairs);
    DialogThemeOptions theme;
    theme.mutedIds = {1766, 1695, 1719, 1732, 1764};
    theme.footer = false;
    ApplyDialogTheme(this, theme);
    FillPairList(-1);
    return true;
}

// Used on opening and after loading a profile. It changes controls only; the pairs are set
// separately.
void CMirrorCfgDlg::FillControls(const MirrorSettings& s) {
    for (const CheckField& c : kChecks)
        CheckDlgButton(Hwnd(), c.id, s.*c.key ? BST_CHECKED : BST_UNCHECKED);
    for (const ListField& f : ListFields())
        SendDlgItemMessageW(Hwnd(), f.id, CB_SETCURSEL, s.*f.key, 0);
    // A negative value shows as 0; without std::max, the unsigned cast would turn -1 into
    // 4294967295.
    for (const NumberField& n : kNumbers)
        SetDlgItemTextW(Hwnd(), n.id, std::to_wstring(static_cast<unsigned>(std::max(s.*n.key, 0))).c_str());
    SetDlgItemTextW(Hwnd(), kMirrorCfgExcludeId, s.mirrorExclude.c_str());
    SetDlgItemTextW(Hwnd(), kMirrorCfgIncludeId, s.mirrorInclude.c_str());
    SetDlgItemTextW(Hwnd(), kMirrorCfgDailyId, FormatDailyTime(s.mirrorDailyMinute).c_str());
}

// The list reports -1 when nothing is selected; that, or a position at or past count, gives the
// fallback.
int CMirrorCfgDlg::ListEntry(int id, int fallback, int count) const {
    const int selected = static_cast<int>(SendDlgItemMessageW(Hwnd(), id, CB_GETCURSEL, 0, 0));
    return selected >= 0 && selected < count ? selected : fallback;
}

// Writes the settings but not the pairs, which callers set themselves where they need them.
void CMirrorCfgDlg::StoreSettings(AreaCfg& record) const {
    MirrorSettings& s = record.mirror;
    // An unreadable time leaves the minute the record already had. Apply refuses such a time only
    // when the daily run is chosen.
    if (const std::optional<int32_t> minute = ParseTimeOfDay(TrimSpaces(fw::WindowText(Item(kMirrorCfgDailyId)))))
        s.mirrorDailyMinute = *minute;
    for (const ListField& f : ListFields())
        s.*f.key = ListEntry(f.id, f.fallback, static_cast<int>(f.texts.size()));
    for (const CheckField& c : kChecks)
        s.*c.key = IsDlgButtonChecked(Hwnd(), c.id) == BST_CHECKED;
    for (const NumberField& n : kNumbers)
        s.*n.key = NumberFieldValue(fw::WindowText(Item(n.id)), n.fallback, n.minimum, n.maximum);
    s.mirrorExclude = TrimSpaces(fw::WindowText(Item(kMirrorCfgExcludeId)));
    s.mirrorInclude = TrimSpaces(fw::WindowText(Item(kMirrorCfgIncludeId)));
}

// The settings as the controls show them now, with m_record left unchanged. Each call copies the
// record and reads the controls again, so loops over the pairs fetch the result once beforehand.
MirrorOptions CMirrorCfgDlg::BaseOptions() const {
    AreaCfg copy = m_record;
    StoreSettings(copy);
    return MirrorOptionsFromAreaCfg(copy, m_stateFolder);
}

// m_sections gives the section behind each tab position and must be rebuilt together with the
// tabs. If the wanted section has no tab any more, the first one is shown.
void CMirrorCfgDlg::RebuildSectionTabs(int section) {
    m_sections = {kSectionPairs, kSectionDefaults, kSectionSchedule};
    if (m_advanced) m_sections.insert(m_sections.end(), {kSectionFilter, kSectionAdvanced});
    TabCtrl_DeleteAllItems(m_tabs.Hwnd());
    for (int s : m_sections)
        m_tabs.Add(Tr(kSectionTitles[s]));
    const auto found = std::find(m_sections.begin(), m_sections.end(), section);
    ShowSection(found == m_sections.end() ? m_sections.front() : section);
}

void CMirrorCfgDlg::ShowSection(int section) {
    m_section = section;
    for (int s = kSectionPairs; s <= kSectionAdvanced; ++s)
        for (int id : SectionControls(s))
            ShowWindow(Item(id), s == section ? SW_SHOW : SW_HIDE);
    const auto found = std::find(m_sections.begin(), m_sections.end(), section);
    // Apply and the rebuild also come here without a click on a tab, so the selected tab has to be
    // brought in line.
    if (found != m_sections.end()) m_tabs.Select(static_cast<int>(found - m_sections.begin()));
    UpdateOptionControls();
}

// Enables only what the chosen mode and run entry use. A disabled control keeps its value and is
// still stored, so switching the mode back finds the earlier choice again.
void CMirrorCfgDlg::UpdateOptionControls() {
    const int mode = ListEntry(kMirrorCfgModeId, 0, 3);
    const int run = ListEntry(kMirrorCfgRunId, 0, 5);
    for (int id : {1693, 1694})
        EnableWindow(Item(id), mode == kMirrorModeTwoWay);
    EnableWindow(Item(kMirrorCfgDeleteExtraId), mode == kMirrorModeMirror);
    for (int id : {1713, 1714, 1715})
        EnableWindow(Item(id), run == kRunIntervalEntry);
    for (int id : {1716, 1717})
        EnableWindow(Item(id), run == kRunDailyEntry);
    UpdateDefaultsHint();
}

// Checks the shared options with a default-constructed pair, so the hint depends on none of the
// listed pairs. Warnings come before the two-way note; with neither, the line is cleared.
void CMirrorCfgDlg::UpdateDefaultsHint() {
    const MirrorOptions base = BaseOptions();
    MirrorPair blank;
    std::wstring text = WarningLines(CheckPairWarnings(base, blank, false));
    if (text.empty() && base.mode == kMirrorModeTwoWay) text = Tr(628);
    SetDlgItemTextW(Hwnd(), kMirrorCfgDefaultsHintId, text.c_str());
}

// Rebuilds the rows in the order of m_pairs, since the handlers use a row number as the index of
// its pair. A select of -1 or past the end selects nothing.
void CMirrorCfgDlg::FillPairList(int select) {
    // Inserting and checking rows raises LVN_ITEMCHANGED. Without this flag, the unchecked state
    // of a new row would clear the pair's enabled value before SetChecked reads it.
    m_filling = true;
    const MirrorOptions base = BaseOptions();
    m_list.Clear();
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        const MirrorPair& p = m_pairs[i];
        // Mode, schedule and warning mark come from the options that result for this pair, so a
        // change of the shared settings can alter them too.
        const MirrorOptions o = EffectivePairOptions(base, p);
        const int row = m_list.InsertItem(static_cast<int>(i), L"");
        m_list.SetItemText(row, 1, p.src);
        m_list.SetItemText(row, 2, p.dst);
        m_list.SetItemText(row, 3, MirrorModeText(o.mode));
        m_list.SetItemText(row, 4, ScheduleText(o));
        m_list.SetItemText(row, 5, CheckPairWarnings(o, p, false).empty() ? L"" : L"!");
        m_list.SetChecked(row, p.enabled);
    }
    if (select >= 0 && static_cast<size_t>(select) < m_pairs.size()) {
        m_list.Select(select);
        ListView_EnsureVisible(m_list.Hwnd(), select, FALSE);
    }
    m_filling = false;
    // 100 dialog units in pixels serve as the scale, so the fixed columns grow with the dialog
    // font and the two folder columns share the rest. With u = 200 and a client width of 700, the
    // narrow columns get 60 each, mode 104 and schedule 108; 368 remain, 184 for each folder. An
    // odd pixel goes to the second folder, and the folders together never get less than u.
    RECT units{0, 0, 100, 0};
    MapDialogRect(Hwnd(), &units);
    const int u = std::max(1, static_cast<int>(units.right));
    RECT client{};
    GetClientRect(m_list.Hwnd(), &client);
    const int small = u * 30 / 100;
    const int mode = u * 52 / 100;
    const int schedule = u * 54 / 100;
    const int rest = std::max(static_cast<int>(client.right) - 2 * small - mode - schedule, u);
    const int widths[] = {small, rest / 2, rest - rest / 2, mode, schedule, small};
    for (int c = 0; c < 6; ++c)
        m_list.SetColumnWidth(c, widths[c]);
    // The notifications of the refill were ignored, so the warning and the buttons are brought up
    // to date here.
    UpdatePairWarning();
    UpdatePairButtons();
}

// The index into m_pairs, or -1 when no row is selected or the row has no pair.
int CMirrorCfgDlg::SelectedPair() const {
    const int row = m_list.Selected();
    return row >= 0 && static_cast<size_t>(row) < m_pairs.size() ? row : -1;
}

// With no pair selected the warning line is cleared.
void CMirrorCfgDlg::UpdatePairWarning() {
    const int i = SelectedPair();
    std::wstring text;
    if (i >= 0) {
        const MirrorPair& p = m_pairs[static_cast<size_t>(i)];
        text = WarningLines(CheckPairWarnings(EffectivePairOptions(BaseOptions(), p), p, true));
    }
    SetDlgItemTextW(Hwnd(), kMirrorCfgPairWarningId, text.c_str());
}

void CMirrorCfgDlg::UpdatePairButtons() {
    const bool selected = SelectedPair() >= 0;
    const bool room = m_pairs.size() < kMaxMirrorPairs;
    EnableWindow(Item(kMirrorCfgEditId), selected);
    EnableWindow(Item(kMirrorCfgRemoveId), selected);
    EnableWindow(Item(kMirrorCfgAddId), room);
    EnableWindow(Item(kMirrorCfgTemplateId), room);
}

// The selection is read before FillPairList clears the list, so the same pair stays selected.
void CMirrorCfgDlg::OnOptionChange() {
    UpdateOptionControls();
    FillPairList(SelectedPair());
}

// Turning the extra tabs off only hides them: their controls keep their values, and StoreSettings
// still reads them. If one of them was open, the view goes back to the pairs.
void CMirrorCfgDlg::OnAdvancedToggle() {
    m_advanced = IsDlgButtonChecked(Hwnd(), kMirrorCfgAdvancedId) == BST_CHECKED;
    if (!m_advanced && (m_section == kSectionFilter || m_section == kSectionAdvanced))
        RebuildSectionTabs(kSectionPairs);
    else
        RebuildSectionTabs(m_section);
}

// Called for selection changes as well as checkbox clicks; only the latter change a pair, while
// both refresh the warning and the buttons.
void CMirrorCfgDlg::OnPairItemChanged(const NMLISTVIEW& change) {
    if (m_filling) return;
    // The checkbox is the state image number in bits 12 to 15: 0x1000 shifts to 1, unchecked, and
    // 0x2000 to 2, checked. The XOR lets through only changes of those bits, so merely selecting a
    // row does not touch the pair.
    if ((change.uChanged & LVIF_STATE) && ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK) &&
        change.iItem >= 0 && static_cast<size_t>(change.iItem) < m_pairs.size())
        m_pairs[static_cast<size_t>(change.iItem)].enabled = ((change.uNewState & LVIS_STATEIMAGEMASK) >> 12) == 2;
    UpdatePairWarning();
    UpdatePairButtons();
}

// The Insert key comes here even while the Add button is disabled, so the limit is tested again.
void CMirrorCfgDlg::OnAddPair() {
    if (m_pairs.size() < kMaxMirrorPairs) EditPair(-1, nullptr);
}

void CMirrorCfgDlg::OnEditPair() {
    const int i = SelectedPair();
    if (i >= 0) EditPair(i, nullptr);
}

// An index of -1 adds a pair, any other replaces the one at that place. A preset, if given,
// supplies the starting values and the wizard's title and description; otherwise a new pair starts
// blank and an existing one from a copy. m_pairs changes only after OK.
void CMirrorCfgDlg::EditPair(int index, const MirrorPreset* preset) {
    const MirrorOptions base = BaseOptions();
    std::vector<MirrorPair> others = m_pairs;
    // The edited pair is taken out, so that the wizard is not given it as one of the others.
    if (index >= 0) others.erase(others.begin() + index);
    MirrorPair pair = preset ? preset->pair : index < 0 ? MirrorPair{} : m_pairs[static_cast<size_t>(index)];
    CMirrorPairWizard wizard(std::move(pair), index < 0, base, std::move(others), Hwnd(),
                             preset ? preset->title : std::wstring(), preset ? preset->description : std::wstring(),
                             m_elsewhere);
    if (wizard.Run() != IDOK) return;
    if (index < 0) {
        m_pairs.push_back(wizard.ResultPair());
        FillPairList(static_cast<int>(m_pairs.size()) - 1);
    } else {
        m_pairs[static_cast<size_t>(index)] = wizard.ResultPair();
        FillPairList(index);
    }
}

void CMirrorCfgDlg::OnRemovePair() {
    const int i = SelectedPair();
    if (i < 0) return;
    // A reference into m_pairs, valid only until the erase below.
    const MirrorPair& p = m_pairs[static_cast<size_t>(i)];
    if (fw::ShowMessageBox(Owner(), fw::FormatText(Tr(769), {p.src, p.dst}), Tr(0), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    m_pairs.erase(m_pairs.begin() + i);
    // Selects the pair that moved into the gap, or the new last one: of three pairs, removing
    // index 1 selects 1 again, and removing index 2 selects min(2, 1) = 1.
    FillPairList(m_pairs.empty() ? -1 : std::min(i, static_cast<int>(m_pairs.size()) - 1));
    // Removing the last pair disables the Remove button, so the focus must not stay there.
    SetFocus(m_list.Hwnd());
}

void CMirrorCfgDlg::OnPairTemplate() {
    if (m_pairs.size() >= kMaxMirrorPairs) return;
    fw::PopupMenu menu;
    std::vector<MirrorPreset> presets;
    // Menu ids start at 1 because 0 means that nothing was chosen; id 3 is presets[2]. The vector
    // is complete before a pointer into it goes to EditPair, so growth cannot move the preset.
    for (unsigned i = 0; i < MirrorPresetCount(); ++i) {
        presets.push_back(GetMirrorPreset(i));
        menu.AddItem(i + 1, presets.back().title);
    }
    const UINT chosen =
        menu.TrackCommand(Hwnd(), BelowButton(kMirrorCfgTemplateId), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON);
    if (chosen >= 1 && chosen <= presets.size()) EditPair(-1, &presets[chosen - 1]);
}

void CMirrorCfgDlg::OnExceptionTemplate() {
    fw::PopupMenu menu;
    for (size_t i = 0; i < kExceptionTemplateCount; ++i)
        menu.AddItem(static_cast<UINT>(i + 1), Tr(ExceptionTemplateText(i)));
    const UINT chosen = menu.TrackCommand(Hwnd(), BelowButton(kMirrorCfgExceptionTemplateId),
                                          TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON);
    if (chosen < 1 || chosen > kExceptionTemplateCount) return;
    // Starts from the box's current text, so exceptions typed but not yet applied go into the call
    // too.
    const std::wstring text = AppendExceptionTemplate(fw::WindowText(Item(kMirrorCfgExcludeId)), chosen - 1);
    SetDlgItemTextW(Hwnd(), kMirrorCfgExcludeId, text.c_str());
}

void CMirrorCfgDlg::OnProfileMenu() {
    fw::PopupMenu menu;
    menu.AddItem(kMirrorProfileSave, Tr(831));
    menu.AddItem(kMirrorProfileLoad, Tr(832));
    menu.AddSeparator();
    menu.AddItem(kMirrorProfileText, Tr(833));
    // A menu closed without a choice ends in the default case and changes nothing.
    switch (
        menu.TrackCommand(Hwnd(), BelowButton(kMirrorCfgProfileId), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON)) {
        case kMirrorProfileSave:
            SaveProfile();
            break;
        case kMirrorProfileLoad:
            LoadProfile();
            break;
        case kMirrorProfileText:
            EditPairsAsText();
            break;
        default:
            break;
    }
}

// Saves what the page shows now, including edits that have not been applied.
void CMirrorCfgDlg::SaveProfile() {
    AreaCfg copy = m_record;
    StoreSettings(copy);
    // StoreSettings leaves the pairs out; without this line the profile would hold the record's
    // old ones.
    copy.mirror.mirrorPairs = m_pairs;
    fw::FileDialogOptions options;
    options.defaultExtension = L"json";
    options.fileName = std::wstring(Tr(835)) + L".json";
    options.filter = Tr(834);
    options.overwritePrompt = true;
    const std::optional<std::wstring> path = fw::ShowSaveFileDialog(Owner(), options);
    if (!path) return;
    if (WriteFileAtomic(*path, WriteMirrorProfile(copy.mirror, true)))
        fw::ShowMessageBox(Owner(), fw::FormatText(Tr(836), {*path}), Tr(0), MB_OK | MB_ICONINFORMATION);
    else
        fw::ShowMessageBox(Owner(), Tr(837), Tr(0), MB_OK | MB_ICONWARNING);
}

// Reading, parsing and the user's consent all come before the first change to the page, so a
// failure or a No leaves it as it was.
void CMirrorCfgDlg::LoadProfile() {
    fw::FileDialogOptions options;
    options.defaultExtension = L"json";
    options.filter = Tr(834);
    options.fileMustExist = true;
    const std::vector<std::wstring> chosen = fw::ShowOpenFileDialog(Owner(), options);
    if (chosen.empty()) return;
    std::wstring text;
    if (!ReadUtf8File(chosen.front(), text, nullptr, kMaxMirrorProfileBytes)) {
        fw::ShowMessageBox(Owner(), Tr(838), Tr(0), MB_OK | MB_ICONWARNING);
        return;
    }
    // Parsed into a copy, so a profile that fails halfway cannot leave the record partly changed.
    AreaCfg loaded = m_record;
    std::wstring reason;
    if (!ReadMirrorProfile(text, loaded.mirror, &reason)) {
        fw::ShowMessageBox(Owner(), fw::FormatText(Tr(844), {reason}), Tr(0), MB_OK | MB_ICONWARNING);
        return;
    }
    if (fw::ShowMessageBox(Owner(), fw::FormatText(Tr(845), {loaded.mirror.mirrorPairs.size()}), Tr(0),
                           MB_YESNO | MB_ICONQUESTION) == IDYES)
        ApplyLoadedProfile(loaded);
}

// Fills m_pairs and the controls but not m_record, so the loaded profile takes effect only through
// Apply. The controls come before the tabs and the list, which are worked out from them.
void CMirrorCfgDlg::ApplyLoadedProfile(const AreaCfg& loaded) {
    m_pairs = loaded.mirror.mirrorPairs;
    FillControls(loaded.mirror);
    m_advanced = HasAdvancedMirrorSettings(loaded.mirror);
    CheckDlgButton(Hwnd(), kMirrorCfgAdvancedId, m_advanced ? BST_CHECKED : BST_UNCHECKED);
    RebuildSectionTabs(kSectionPairs);
    FillPairList(m_pairs.empty() ? -1 : 0);
}

void CMirrorCfgDlg::EditPairsAsText() {
    CMirrorTextDlg dialog(PairsToText(m_pairs), Hwnd());
    if (dialog.Run() != IDOK) return;
    std::vector<MirrorPair> pairs = dialog.ParsedPairs();
    // Needs the old list beside the parsed one, so m_pairs is replaced only afterwards.
    CopyPairSettingsByPath(pairs, m_pairs);
    m_pairs = std::move(pairs);
    FillPairList(m_pairs.empty() ? -1 : 0);
}

// Checks the daily time, then each pair's folders, then overlaps between pairs. The first failure
// opens the section concerned, explains itself in a message and returns false with m_record
// untouched.
bool CMirrorCfgDlg::Apply() {
    const std::optional<int32_t> minute = ParseTimeOfDay(TrimSpaces(fw::WindowText(Item(kMirrorCfgDailyId))));
    // With any other run entry a bad time is no obstacle, as StoreSettings then keeps the old
    // minute.
    if (!minute && ListEntry(kMirrorCfgRunId, 0, 5) == kRunDailyEntry) {
        ShowSection(kSectionSchedule);
        fw::ShowMessageBox(Owner(), Tr(653), Tr(0), MB_OK | MB_ICONWARNING);
        SetFocus(Item(kMirrorCfgDailyId));
        return false;
    }
    // Disabled pairs are checked here as well; only the overlap check below leaves them out.
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        const MirrorPair& p = m_pairs[i];
        // The folders are compared, not their spelling: a link or another
        // name of the source counts as the source.
        const MirrorPair resolved = ResolvePairPaths(p);
        // A missing folder is treated as Nested without calling CheckPairRoots, so both cases
        // share one message.
        const PairRootsCheck roots =
            p.src.empty() || p.dst.empty() ? PairRootsCheck::Nested : CheckPairRoots(resolved.src, resolved.dst);
        if (roots != PairRootsCheck::Nested && roots != PairRootsCheck::TargetIsLink) continue;
        ShowSection(kSectionPairs);
        FillPairList(static_cast<int>(i));
        // Counted from 1 for the user, while the row index starts at 0.
        std::wstring text = fw::FormatText(Tr(158), {i + 1});
        if (roots == PairRootsCheck::TargetIsLink) text += L"\n" + std::wstring(Tr(1309));
        fw::ShowMessageBox(Owner(), text, Tr(0), MB_OK | MB_ICONWARNING);
        SetFocus(m_list.Hwnd());
        return false;
    }
    // Of two pairs that would write into one folder the later one is
    // refused: the engine would not run it.
    const MirrorOptions options = BaseOptions();
    // The other areas' reaches come first, so this area's begin at index m_elsewhere.size(), which
    // is passed on as the start.
    std::vector<PairReach> reaches = m_elsewhere;
    std::vector<size_t> pairOf;  // index into m_pairs of each reach after the other areas'
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        if (!m_pairs[i].enabled) continue;
        reaches.push_back(PairReachOf(m_pairs[i], EffectivePairOptions(options, m_pairs[i])));
        pairOf.push_back(i);
    }
    if (const auto overlap = FirstOverlapInOrder(reaches, m_elsewhere.size())) {
        const std::wstring text = OverlapRefusalText(reaches[overlap->second]);
        ShowSection(kSectionPairs);
        // Translates the reach back to a row. With three reaches elsewhere and pairs 0 and 2
        // enabled, pairOf is {0, 2}; a clash at reach 4 gives pairOf[4 - 3] = 2.
        FillPairList(static_cast<int>(pairOf[overlap->first - m_elsewhere.size()]));
        fw::ShowMessageBox(Owner(), text, Tr(0), MB_OK | MB_ICONWARNING);
        SetFocus(m_list.Hwnd());
        return false;
    }
    // Reached only after the checks have passed, so settings and pairs are stored together or not
    // at all.
    StoreSettings(m_record);
    m_record.mirror.mirrorPairs = m_pairs;
    return true;
}

// Takes the list's keys before the base class sees them; Enter would otherwise count as OK of the
// area dialog. Keys pressed in other controls go on to the base.
bool CMirrorCfgDlg::PreTranslateMessage(MSG& msg) {
    m_cellTip.RelayEvent(msg);
    if (msg.message == WM_KEYDOWN && msg.hwnd == m_list.Hwnd()) {
        switch (msg.wParam) {
            case VK_RETURN:
                OnEditPair();
                return true;
            case VK_INSERT:
                OnAddPair();
                return true;
            case VK_DELETE:
                OnRemovePair();
                return true;
            default:
                break;
        }
    }
    return CAreaPage::PreTranslateMessage(msg);
}

bool CMirrorCfgDlg::OnCommand(int id, int code, HWND control) {
    if (code == BN_CLICKED) {
        switch (id) {
            case kMirrorCfgAddId:
                OnAddPair();
                return true;
            case kMirrorCfgEditId:
                OnEditPair();
                return true;
            case kMirrorCfgRemoveId:
                OnRemovePair();
                return true;
            case kMirrorCfgProfileId:
                OnProfileMenu();
                return true;
            case kMirrorCfgTemplateId:
                OnPairTemplate();
                return true;
            case kMirrorCfgExceptionTemplateId:
                OnExceptionTemplate();
                return true;
            case kMirrorCfgAdvancedId:
                OnAdvancedToggle();
                return true;
            case kMirrorCfgDeleteExtraId:
                OnOptionChange();
                return true;
            default:
                break;
        }
    }
    // These choices affect the rows, the warnings or which controls are enabled, so all three are
    // worked out again at once.
    if (code == CBN_SELCHANGE && (id == kMirrorCfgModeId || id == kMirrorCfgDeleteModeId || id == kMirrorCfgRunId)) {
        OnOptionChange();
        return true;
    }
    // Runs at each change of the text, so the warnings follow while the user types.
    if (code == EN_CHANGE && (id == kMirrorCfgGuardFilesId || id == kMirrorCfgGuardPercentId)) {
        OnOptionChange();
        return true;
    }
    return CAreaPage::OnCommand(id, code, control);
}

INT_PTR CMirrorCfgDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lp);
        if (header->idFrom == kMirrorCfgTabsId && header->code == TCN_SELCHANGE) {
            const int tab = m_tabs.Selected();
            // The test also covers -1, which means that no tab is selected.
            if (tab >= 0 && static_cast<size_t>(tab) < m_sections.size())
                ShowSection(m_sections[static_cast<size_t>(tab)]);
            return TRUE;
        }
        if (header->idFrom == kMirrorCfgListId && header->code == LVN_ITEMCHANGED) {
            OnPairItemChanged(*reinterpret_cast<const NMLISTVIEW*>(lp));
            return TRUE;
        }
        // A double click on empty space does nothing when no pair is selected, as OnEditPair tests
        // for that.
        if (header->idFrom == kMirrorCfgListId && header->code == NM_DBLCLK) {
            OnEditPair();
            return TRUE;
        }
    }
    return CAreaPage::OnMessage(msg, wp, lp);
}

// The returned apply function holds a plain pointer to the page, so it may be called only while
// the page exists.
ContentPage CreateMirrorPage(AreaCfg& record, const std::wstring& stateFolder, std::vector<PairReach> elsewhere) {
    return MakeContentPage<CMirrorCfgDlg>(record, stateFolder, std::move(elsewhere));
}

}  // namespace korv

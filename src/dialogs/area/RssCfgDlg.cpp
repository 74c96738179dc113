/*
 * Edits the feeds, display options and order of a news area on working copies. The address text is
 * the source of the feed list: RefreshFeedList merges it with the earlier m_feeds and refills the
 * selection list. Settings of the shown feed live in the controls until StoreFeedSettings moves
 * them to m_feeds, so that call must come before m_shownFeed or the list changes. Typing in the
 * address field runs the address check, while leaving the field, leaving the tab, picking a preset
 * and Apply rebuild the list. Apply refuses while the check reports an error and otherwise writes
 * the record.
 */
#include "dialogs/area/RssCfgDlg.h"

#include "core/DialogTheme.h"
#include "core/FileUtil.h"
#include "core/Texts.h"
#include "dialogs/area/AddressCheck.h"
#include "dialogs/area/NewsPageModel.h"
#include "dialogs/area/PageFields.h"
#include "fw/Controls.h"
#include "widgets/feeds/FeedCatalog.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

constexpr int kSourcesIds[] = {kNewsPresetLabelId,      kNewsPresetId,     kNewsAddressLabelId, kNewsAddressesId,
                               kNewsFeedLabelId,        kNewsFeedId,       kNewsPriorityId,     kNewsFeedActiveId,
                               kNewsFeedExcludeLabelId, kNewsFeedExcludeId};
constexpr int kDisplayIds[] = {kNewsMinutesLabelId, kNewsMinutesId,       kNewsMaxItemsLabelId, kNewsMaxItemsId,
                               kNewsSummaryId,      kNewsKeywordsLabelId, kNewsKeywordsId,      kNewsExcludeLabelId,
                               kNewsExcludeId,      kNewsWholeWordsId};
constexpr int kOrderIds[] = {kNewsSortLabelId,     kNewsSortId,  kNewsPriorityWordsLabelId,
                             kNewsPriorityWordsId, kNewsMergeId, kNewsOrderNoteId};
constexpr int kGroupIds[] = {kNewsGroupsLabelId,    kNewsGroupListId, kNewsNewGroupId,           kNewsDeleteGroupId,
                             kNewsGroupNameLabelId, kNewsGroupNameId, kNewsGroupKeywordsLabelId, kNewsGroupKeywordsId,
                             kNewsGroupUpId,        kNewsGroupDownId, kNewsGroupsNoteId};
constexpr std::pair<int, int> kGroupCaptions[] = {{kNewsGroupsLabelId, 532},        {kNewsGroupNameLabelId, 533},
                                                  {kNewsGroupKeywordsLabelId, 534}, {kNewsNewGroupId, 535},
                                                  {kNewsDeleteGroupId, 536},        {kNewsGroupUpId, 537},
                                                  {kNewsGroupDownId, 538},          {kNewsGroupsNoteId, 539}};
constexpr AddressRules kFeedRules{false, false};

// Priority list entries: high, normal, low.
int PriorityOfEntry(int entry) { return entry == 0 ? 2 : entry == 2 ? 0 : 1; }
// Inverse of PriorityOfEntry. A priority other than 0 or 2 is shown as normal and is stored as 1
// the next time the feed's settings are taken over.
int EntryOfPriority(int priority) { return priority == 2 ? 0 : priority == 0 ? 2 : 1; }

// A multi-line edit control breaks lines at CR LF, not at a lone LF.
std::wstring AddressText(const std::vector<FeedCfg>& feeds) {
    std::wstring text;
    for (const FeedCfg& feed : feeds)
        text += feed.url + L"\r\n";
    return text;
}

}  // namespace

CRssCfgDlg::CRssCfgDlg(AreaCfg& record)
    : CAreaPage(fw::DialogTemplate::FromResource(kNewsPageDialog)), m_record(record) {}

bool CRssCfgDlg::OnInitDialog() {
    CAreaPage::OnInitDialog();
    const HWND d = Hwnd();
    fw::TabControl tabs(d, kNewsTabsId);
    // The order of these captions fixes the tab numbers that ShowTab compares: 0 sources, 1
    // display, 2 order, 3 groups.
    for (int text : {501, 502, 503, 531})
        tabs.Add(Tr(text));
    for (const auto& [id, text] : kGroupCaptions)
        SetItemText(d, id, text);
    m_groups = m_record.feedGroups;
    RefreshGroupList(m_groups.empty() ? -1 : 0);
    InitSources();
    InitDisplayAndOrder();
    // No refresh is asked for here, as InitSources has just built the feed list.
    ShowTab(0, false);
    DialogThemeOptions theme;
    theme.mutedIds = {kNewsOrderNoteId, kNewsGroupsNoteId};
    theme.footer = false;
    ApplyDialogTheme(this, theme);
    m_hint.Init(d, kNewsAddressLabelId, true);
    // OnFeedsChange does nothing until the hint is attached, so this first call after Init checks
    // the addresses loaded from the record.
    OnFeedsChange();
    return true;
}

// The priority list is filled before RefreshFeedList, which selects an entry in it. During that
// first refresh m_shownFeed is still -1, so the blank controls are not stored over the first feed.
void CRssCfgDlg::InitSources() {
    const HWND d = Hwnd();
    SetItemText(d, kNewsPresetLabelId, 100);
    SetItemText(d, kNewsAddressLabelId, 99);
    SetItemText(d, kNewsFeedLabelId, 504);
    SetItemText(d, kNewsFeedActiveId, 505);
    SetItemText(d, kNewsFeedExcludeLabelId, 509);
    fw::ComboBox priority(d, kNewsPriorityId);
    for (int text : {506, 507, 508})
        priority.Add(Tr(text));
    m_feeds = MergeFeedList(m_record.url, m_record.feeds);
    SetDlgItemTextW(d, kNewsAddressesId, AddressText(m_feeds).c_str());
    fw::ComboBox presets(d, kNewsPresetId);
    // Item data 0 marks the leading entry that stands for no choice; catalogue entry i carries i +
    // 1, so the first one has 1.
    presets.Add(Tr(101), 0);
    for (size_t i = 0; i < FeedCatalog::Count(); ++i) {
        const FeedCatalogEntry& entry = FeedCatalog::Entry(i);
        presets.Add(std::wstring(IsEnglish() ? entry.categoryEn : entry.categoryDe) + L"  \u00B7  " + entry.name,
                    static_cast<LPARAM>(i + 1));
    }
    presets.Select(0);
    // Taken before the user can edit anything, because Apply compares the area title with the name
    // the page opened with.
    m_catalogName = SingleCatalogName(m_feeds);
    RefreshFeedList();
}

void CRssCfgDlg::InitDisplayAndOrder() {
    const HWND d = Hwnd();
    SetItemText(d, kNewsMinutesLabelId, 86);
    SetItemText(d, kNewsMaxItemsLabelId, 87);
    SetItemText(d, kNewsSummaryId, 88);
    SetItemText(d, kNewsKeywordsLabelId, 96);
    SetItemText(d, kNewsExcludeLabelId, 510);
    SetItemText(d, kNewsWholeWordsId, 511);
    SetUnsignedField(d, kNewsMinutesId, m_record.feedMinutes);
    SetUnsignedField(d, kNewsMaxItemsId, m_record.feedMaxItems);
    SetBoxChecked(d, kNewsSummaryId, m_record.feedSummary);
    SetDlgItemTextW(d, kNewsKeywordsId, m_record.feedKeywords.c_str());
    SetDlgItemTextW(d, kNewsExcludeId, m_record.feedExclude.c_str());
    SetBoxChecked(d, kNewsWholeWordsId, m_record.feedExcludeWholeWords);
    SetItemText(d, kNewsSortLabelId, 512);
    fw::ComboBox sort(d, kNewsSortId);
    sort.Add(Tr(513));
    sort.Add(Tr(514));
    sort.Select(m_record.feedSort == L"priority" ? 1 : 0);
    SetItemText(d, kNewsPriorityWordsLabelId, 515);
    SetDlgItemTextW(d, kNewsPriorityWordsId, m_record.feedPriorityWords.c_str());
    SetItemText(d, kNewsMergeId, 516);
    SetBoxChecked(d, kNewsMergeId, m_record.feedMergeSimilar);
    SetItemText(d, kNewsOrderNoteId, 517);
}

void CRssCfgDlg::ShowTab(int tab, bool refresh) {
    // Leaving Sources takes over the typed addresses.
    if (refresh && tab != 0) RefreshFeedList();
    const HWND d = Hwnd();
    ShowItems(d, kGroupIds, tab == 3);
    ShowItems(d, kSourcesIds, tab == 0);
    ShowItems(d, kDisplayIds, tab == 1);
    ShowItems(d, kOrderIds, tab == 2);
    fw::TabControl(d, kNewsTabsId).Select(tab);
}

// Keeps the same feed shown by its address rather than its index. With feeds A, B and C and C
// shown at index 2, removing the line of A leaves C at index 1, and m_shownFeed becomes 1. If the
// shown address is gone, the first feed takes its place.
void CRssCfgDlg::RefreshFeedList() {
    // The controls must be saved into the old list first, since the merge below takes the settings
    // from it.
    StoreFeedSettings();
    const std::wstring shown = HasFeed() ? ToLower(m_feeds[static_cast<size_t>(m_shownFeed)].url) : std::wstring();
    m_feeds = MergeFeedList(ControlText(Hwnd(), kNewsAddressesId, kFeedAddressTextMax), m_feeds);
    fw::ComboBox list(Hwnd(), kNewsFeedId);
    list.Clear();
    m_shownFeed = m_feeds.empty() ? -1 : 0;
    for (size_t i = 0; i < m_feeds.size(); ++i) {
        list.Add(m_feeds[i].url);
        if (!shown.empty() && ToLower(m_feeds[i].url) == shown) m_shownFeed = static_cast<int>(i);
    }
    // With no feeds the list holds a placeholder at entry 0 while m_shownFeed stays -1, so a list
    // entry does not prove that a feed exists.
    if (m_feeds.empty()) list.Add(Tr(518));
    list.Select(std::max(m_shownFeed, 0));
    ShowFeedSettings();
}

void CRssCfgDlg::StoreFeedSettings() {
    if (!HasFeed()) return;
    FeedCfg& feed = m_feeds[static_cast<size_t>(m_shownFeed)];
    feed.active = IsBoxChecked(Hwnd(), kNewsFeedActiveId);
    // With no entry selected the priority falls back to normal.
    feed.priority = PriorityOfEntry(fw::ComboBox(Hwnd(), kNewsPriorityId).Selected());
    feed.excludeWords = ControlText(Hwnd(), kNewsFeedExcludeId, kNewsTextMax);
}

void CRssCfgDlg::ShowFeedSettings() {
    const HWND d = Hwnd();
    const bool shown = HasFeed();
    for (int id : {kNewsPriorityId, kNewsFeedActiveId, kNewsFeedExcludeLabelId, kNewsFeedExcludeId})
        EnableWindow(GetDlgItem(d, id), shown ? TRUE : FALSE);
    // Without a feed a default record supplies the values, which empties or resets the disabled
    // controls instead of leaving those of the last feed.
    const FeedCfg feed = shown ? m_feeds[static_cast<size_t>(m_shownFeed)] : FeedCfg{};
    SetBoxChecked(d, kNewsFeedActiveId, shown && feed.active);
    fw::ComboBox(d, kNewsPriorityId).Select(EntryOfPriority(feed.priority));
    SetDlgItemTextW(d, kNewsFeedExcludeId, feed.excludeWords.c_str());
}

void CRssCfgDlg::OnFeedSelect() {
    // Must run before m_shownFeed changes; otherwise the old feed's inputs would be written to the
    // newly chosen one.
    StoreFeedSettings();
    // The placeholder can be selected too, hence the test for an empty list.
    m_shownFeed = m_feeds.empty() ? -1 : fw::ComboBox(Hwnd(), kNewsFeedId).Selected();
    ShowFeedSettings();
}

// Apply relies on the error state set here and does not check the text again, so a change of the
// address text by code has to call this.
void CRssCfgDlg::OnFeedsChange() {
    if (!m_hint.IsAttached()) return;
    const std::wstring text = ControlText(Hwnd(), kNewsAddressesId, kFeedAddressTextMax);
    m_hint.Show(AddressErrorText(ValidateAddressList(text, kFeedRules), true));
}

void CRssCfgDlg::OnPresetChange() {
    fw::ComboBox presets(Hwnd(), kNewsPresetId);
    const int selected = presets.Selected();
    const size_t data = selected < 0 ? 0 : static_cast<size_t>(presets.ItemData(selected));
    // The list works like a menu: the choice is read first, then the leading entry is shown again.
    presets.Select(0);
    // The upper bound keeps the index data - 1 inside the catalogue and also stops a negative
    // result that became a huge size_t.
    if (data == 0 || data > FeedCatalog::Count()) return;
    const std::optional<std::wstring> text =
        AddFeedAddress(ControlText(Hwnd(), kNewsAddressesId, kFeedAddressTextMax), FeedCatalog::Entry(data - 1).url);
    // The address is in the text already, so neither text nor list needs a change.
    if (!text) return;
    SetDlgItemTextW(Hwnd(), kNewsAddressesId, text->c_str());
    // A multi-line edit reports no change for text set by the program.
    OnFeedsChange();
    RefreshFeedList();
}

bool CRssCfgDlg::OnCommand(int id, int code, HWND control) {
    switch (id) {
        case kNewsAddressesId:
            if (code == EN_CHANGE) OnFeedsChange();
            // The list is not rebuilt on each keystroke, which would put half-typed addresses into
            // m_feeds.
            if (code == EN_KILLFOCUS) RefreshFeedList();
            return true;
        case kNewsPresetId:
            if (code == CBN_SELCHANGE) OnPresetChange();
            return true;
        case kNewsFeedId:
            if (code == CBN_SELCHANGE) OnFeedSelect();
            return true;
        default:
            // Group controls are tried before the base class, which receives what neither switch
            // handles.
            if (OnGroupCommand(id, code)) return true;
            return CAreaPage::OnCommand(id, code, control);
    }
}

INT_PTR CRssCfgDlg::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NOTIFY && lp) {
        const auto& note = *reinterpret_cast<const NMHDR*>(lp);
        if (note.idFrom == kNewsTabsId && note.code == TCN_SELCHANGE) {
            ShowTab(fw::TabControl(Hwnd(), kNewsTabsId).Selected(), true);
            return TRUE;
        }
    }
    return CAreaPage::OnMessage(msg, wp, lp);
}

bool CRssCfgDlg::Apply() {
    const HWND d = Hwnd();
    // Leaves before the first write, so a refused Apply keeps the record as it was. The tab is
    // switched first because the field may be hidden and could not show the focus.
    if (m_hint.HasError()) {
        ShowTab(0, false);
        SetFocus(Item(kNewsAddressesId));
        return false;
    }
    // Takes over text and feed settings still held by the controls, for instance when the page is
    // confirmed with the focus in the address field.
    RefreshFeedList();
    m_record.feeds = m_feeds;
    m_record.url = JoinFeedUrls(m_feeds);
    m_record.title = NewsTitleAfterEdit(m_record.title, m_feeds, m_catalogName);
    // An empty or unreadable field reads as 0 and becomes 1; 5000 becomes 1440.
    m_record.feedMinutes = std::clamp(UnsignedField(d, kNewsMinutesId), 1, 1440);
    m_record.feedMaxItems = std::clamp(UnsignedField(d, kNewsMaxItemsId), 1, 200);
    m_record.feedSummary = IsBoxChecked(d, kNewsSummaryId);
    m_record.feedKeywords = ControlText(d, kNewsKeywordsId, kNewsTextMax);
    m_record.feedExclude = ControlText(d, kNewsExcludeId, kNewsTextMax);
    m_record.feedExcludeWholeWords = IsBoxChecked(d, kNewsWholeWordsId);
    m_record.feedPriorityWords = ControlText(d, kNewsPriorityWordsId, kNewsTextMax);
    m_record.feedSort = fw::ComboBox(d, kNewsSortId).Selected() == 1 ? L"priority" : L"time";
    m_record.feedMergeSimilar = IsBoxChecked(d, kNewsMergeId);
    // No group field is read here, because the change handlers have already written every edit to
    // m_groups.
    m_record.feedGroups = StoredFeedGroups(m_groups);
    return true;
}

ContentPage CreateNewsPage(AreaCfg& record) { return MakeContentPage<CRssCfgDlg>(record); }

}  // namespace korv

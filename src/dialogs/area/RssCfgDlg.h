// The Content page of news areas, with tabs of its own: feed addresses typed
// or taken from the catalogue with per-feed settings, display, order and
// keyword groups. It works on copies of the feed and group lists and writes
// the record only in Apply.
#pragma once

#include "core/config/AreaCfg.h"
#include "core/config/FeedCfg.h"
#include "dialogs/area/AreaPage.h"
#include "dialogs/area/InputHint.h"
#include "res/Resource.h"

#include <string>
#include <vector>

namespace korv {

// The ids have to match the controls of this dialog template. They also have to differ from each
// other, since commands and tab visibility are decided by id.
constexpr int kNewsPageDialog = IDD_RSS_CFG;
constexpr int kNewsTabsId = 1630;
constexpr int kNewsPresetLabelId = 1414;
constexpr int kNewsPresetId = 1415;
constexpr int kNewsAddressLabelId = 1404;
constexpr int kNewsAddressesId = 1418;
constexpr int kNewsFeedLabelId = 1631;
constexpr int kNewsFeedId = 1632;
constexpr int kNewsPriorityId = 1633;
constexpr int kNewsFeedActiveId = 1634;
constexpr int kNewsFeedExcludeLabelId = 1635;
constexpr int kNewsFeedExcludeId = 1636;
constexpr int kNewsMinutesLabelId = 1407;
constexpr int kNewsMinutesId = 1408;
constexpr int kNewsSummaryId = 1411;
constexpr int kNewsMaxItemsLabelId = 1412;
constexpr int kNewsMaxItemsId = 1413;
constexpr int kNewsKeywordsLabelId = 1416;
constexpr int kNewsKeywordsId = 1417;
constexpr int kNewsExcludeLabelId = 1637;
constexpr int kNewsExcludeId = 1638;
constexpr int kNewsWholeWordsId = 1639;
constexpr int kNewsSortLabelId = 1640;
constexpr int kNewsSortId = 1641;
constexpr int kNewsPriorityWordsLabelId = 1642;
constexpr int kNewsPriorityWordsId = 1643;
constexpr int kNewsMergeId = 1644;
constexpr int kNewsOrderNoteId = 1645;
constexpr int kNewsGroupsLabelId = 1646;
constexpr int kNewsGroupListId = 1647;
constexpr int kNewsGroupNameLabelId = 1648;
constexpr int kNewsGroupNameId = 1649;
constexpr int kNewsGroupKeywordsLabelId = 1650;
constexpr int kNewsGroupKeywordsId = 1651;
constexpr int kNewsNewGroupId = 1652;
constexpr int kNewsDeleteGroupId = 1653;
constexpr int kNewsGroupUpId = 1654;
constexpr int kNewsGroupDownId = 1655;
constexpr int kNewsGroupsNoteId = 1656;

class CRssCfgDlg : public CAreaPage {
public:
    // The record is kept by reference and must outlive the page.
    explicit CRssCfgDlg(AreaCfg& record);

    // False while an address line is wrong (Sources shown, the field focused).
    bool Apply();

    // Can lag behind the controls: typed addresses and the shown feed's settings arrive with the
    // next refresh or store.
    const std::vector<FeedCfg>& WorkingFeeds() const { return m_feeds; }
    // Follows the group fields at each change, and may hold groups that StoredFeedGroups drops on
    // Apply.
    const std::vector<FeedGroup>& WorkingGroups() const { return m_groups; }
    const InputHint& Hint() const { return m_hint; }

protected:
    bool OnInitDialog() override;
    bool OnCommand(int id, int code, HWND control) override;
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void InitSources();
    void InitDisplayAndOrder();
    // With refresh true, a switch to a tab other than Sources first rebuilds the feed list.
    void ShowTab(int tab, bool refresh);
    // Stores the shown feed's settings, so callers need not do that themselves.
    void RefreshFeedList();
    // Does nothing when no feed is shown.
    void StoreFeedSettings();
    void ShowFeedSettings();
    void OnFeedSelect();
    void OnFeedsChange();
    void OnPresetChange();
    // RssGroups.cpp
    void RefreshGroupList(int index);
    void ShowGroup();
    void OnGroupSelect();
    void OnGroupNameChange();
    void OnGroupKeywordsChange();
    void OnNewGroup();
    void OnDeleteGroup();
    void OnMoveGroup(bool up);
    bool OnGroupCommand(int id, int code);

    // Guards the index before m_feeds is accessed; it also covers the -1 of an empty list.
    bool HasFeed() const { return m_shownFeed >= 0 && m_shownFeed < static_cast<int>(m_feeds.size()); }
    bool HasGroup() const { return m_group >= 0 && m_group < static_cast<int>(m_groups.size()); }

    // Source of the initial values and, in Apply, the target of the edits.
    AreaCfg& m_record;
    InputHint m_hint;
    std::vector<FeedCfg> m_feeds;
    // Index into m_feeds of the feed whose settings are in the controls, -1 for none.
    int m_shownFeed = -1;
    std::vector<FeedGroup> m_groups;
    // Index into m_groups, equal to the row in the list box, -1 for none. Both must therefore keep
    // the same order.
    int m_group = -1;
    // True while ShowGroup sets the edit fields, so that their change messages are not taken for
    // typing.
    bool m_filling = false;
    // Set once when the page opens and left alone by later edits of the feeds.
    std::wstring m_catalogName;
};

}  // namespace korv

// The news page inside the area dialog: addresses typed and taken from the
// catalogue merged into the feed list with their per-feed settings, the
// address hint, the display and order fields, the keyword groups and the
// title that follows a catalogue feed.
#include "PageTestSupport.h"

#include "dialogs/area/NewsPageModel.h"
#include "dialogs/area/RssCfgDlg.h"
#include "fw/FormatText.h"
#include "fw/MessageBoxSeam.h"
#include "widgets/feeds/FeedCatalog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::AreaCfg;
using korv::FeedCatalog;
using korv::FeedCfg;
using korv::FeedGroup;
using korvtest::Checked;
using korvtest::Click;
using korvtest::Enabled;
using korvtest::ItemTextOf;
using korvtest::Shown;
using korvtest::Type;
using pagetest::Entry;
using pagetest::EntryCount;
using pagetest::EntryText;
using pagetest::PickEntry;
using pagetest::Record;
using pagetest::TypeLines;

// The defaults, active with priority 1 and no excluded words, match what the tests expect for an
// address that has no stored settings, so a call giving nothing but the URL stands for an
// untouched feed.
FeedCfg Feed(const wchar_t* url, bool active = true, int priority = 1, const wchar_t* exclude = L"") {
    FeedCfg f;
    f.url = url;
    f.active = active;
    f.priority = priority;
    f.excludeWords = exclude;
    return f;
}

std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    return text;
}

// The index counts catalogue entries from 0. In the page's drop-down list the same feed sits one
// place further down, because entry 0 there is the prompt: CatalogUrl(2) belongs to entry 3.
std::wstring CatalogUrl(size_t i) { return FeedCatalog::Entry(i).url; }

// The user leaves the address field: the page merges what was typed.
void LeaveAddresses(HWND page) {
    // Focus is not really moved; the notice that the edit control would send is sent by hand.
    // SendMessageW returns after the page has handled it, so the merged list can be read on the
    // next line.
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(korv::kNewsAddressesId, EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, korv::kNewsAddressesId)));
}

// The page has a tab control of its own besides the one of the area dialog, so the page is passed
// as the window that owns the tabs and receives the change notice.
void PickPageTab(HWND page, int tab) { pagetest::PickTab(page, korv::kNewsTabsId, tab); }

void PickListRow(HWND page, int id, int row) {
    // LB_SETCURSEL changes the selection without telling the parent. The LBN_SELCHANGE below has
    // to follow, or the page would go on showing the fields of the row left behind.
    SendDlgItemMessageW(page, id, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessageW(page, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(page, id)));
}

std::vector<std::wstring> ListRows(HWND page, int id) {
    std::vector<std::wstring> rows;
    const int count = static_cast<int>(SendDlgItemMessageW(page, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // LB_GETTEXT takes no buffer length, so rows must stay below 256 characters including the
        // terminator. A fresh zeroed buffer for each row gives an empty string if the message
        // fails, rather than the text of the row before.
        wchar_t text[256] = {};
        SendDlgItemMessageW(page, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        rows.push_back(text);
    }
    return rows;
}

// With no row selected the list box answers LB_ERR, which is -1; the test that deletes the last
// remaining group relies on that value.
int ListSelection(HWND page, int id) { return static_cast<int>(SendDlgItemMessageW(page, id, LB_GETCURSEL, 0, 0)); }

// Keeps the order and any repeats, so comparing the result with a literal list checks the order of
// the merge as well as its content.
std::vector<std::wstring> UrlsOf(const std::vector<FeedCfg>& feeds) {
    std::vector<std::wstring> urls;
    for (const FeedCfg& f : feeds)
        urls.push_back(f.url);
    return urls;
}

using NewsPage = pagetest::PageDialog;

TEST_F(NewsPage, OpensWithTheMergedFeedsTheCatalogueAndTheFirstFeedsSettings) {
    // The address text names a and b, while the stored feeds are a and alt. Two entries are
    // expected in the feed list: the address text decides which feeds exist, and the stored feeds
    // just supply settings for them.
    AreaCfg record = Record(L"rss");
    record.url = L"https://a.org/rss\nhttps://b.org/rss\n";
    record.feeds = {Feed(L"https://a.org/rss", false, 2, L"Sport"), Feed(L"https://alt.org/rss")};
    std::wstring addresses, first, catalogue, prompt, exclude;
    // The starting values differ from the expected ones here and on the next line, for example -1
    // where 0 is expected, so the checks after Run fail if the callback was not played.
    int presets = 0, preset = -1, feeds = 0, priority = -1;
    bool active = true, sourcesShown = false, displayShown = true;
    Run(record, [&](HWND, HWND page) {
        addresses = ItemTextOf(page, korv::kNewsAddressesId);
        presets = EntryCount(page, korv::kNewsPresetId);
        preset = Entry(page, korv::kNewsPresetId);
        prompt = EntryText(page, korv::kNewsPresetId, 0);
        catalogue = EntryText(page, korv::kNewsPresetId, 1);
        feeds = EntryCount(page, korv::kNewsFeedId);
        first = EntryText(page, korv::kNewsFeedId, Entry(page, korv::kNewsFeedId));
        active = Checked(page, korv::kNewsFeedActiveId);
        priority = Entry(page, korv::kNewsPriorityId);
        exclude = ItemTextOf(page, korv::kNewsFeedExcludeId);
        sourcesShown = Shown(page, korv::kNewsAddressesId);
        displayShown = Shown(page, korv::kNewsMinutesId);
    });
    // The record separates addresses with a bare line feed, but a multi-line edit control needs
    // carriage return and line feed to break a line, so the page converts on opening.
    EXPECT_EQ(addresses, L"https://a.org/rss\r\nhttps://b.org/rss\r\n");
    // One more than the catalogue holds, because the prompt takes entry 0. Catalogue entry 0 is
    // therefore read from list entry 1.
    EXPECT_EQ(presets, static_cast<int>(FeedCatalog::Count()) + 1);
    EXPECT_EQ(preset, 0);
    EXPECT_EQ(prompt, korv::Tr(101));
    EXPECT_EQ(catalogue, std::wstring(FeedCatalog::Entry(0).categoryEn) + L"  \u00B7  " + FeedCatalog::Entry(0).name);
    EXPECT_EQ(feeds, 2);
    EXPECT_EQ(first, L"https://a.org/rss");
    EXPECT_FALSE(active);
    // The drop-down list runs from high to low while the stored number runs the other way:
    // priority 2 is entry 0, 1 is entry 1 and 0 is entry 2.
    EXPECT_EQ(priority, 0) << "high";
    EXPECT_EQ(exclude, L"Sport");
    EXPECT_TRUE(sourcesShown);
    EXPECT_FALSE(displayShown);
}

TEST_F(NewsPage, TypedAddressesMergeKeepingTheSettingsOfUnchangedOnes) {
    AreaCfg record = Record(L"rss");
    record.url = L"https://a.org/rss\nhttps://b.org/rss";
    record.feeds = {Feed(L"https://a.org/rss", false, 0, L"Wetter"), Feed(L"https://b.org/rss", true, 2)};
    Run(record, [&](HWND dialog, HWND page) {
        // Five lines give three feeds: the third equals the first but for letter case and is
        // dropped, the empty line is skipped, and the last one loses the blanks around it.
        TypeLines(page, korv::kNewsAddressesId,
                  L"https://B.org/RSS\r\nhttps://c.org/rss\r\nhttps://b.org/rss\r\n\r\n  https://a.org/rss  \r\n");
        LeaveAddresses(page);
        EXPECT_EQ(EntryCount(page, korv::kNewsFeedId), 3);
        Click(dialog, IDOK);
    });
    ASSERT_EQ(record.feeds.size(), 3u);
    // The order follows the typed lines and not the stored feeds, so a moves from first to last.
    // The spelling typed first, with B and RSS in capitals, replaces the stored one.
    EXPECT_EQ(UrlsOf(record.feeds),
              (std::vector<std::wstring>{L"https://B.org/RSS", L"https://c.org/rss", L"https://a.org/rss"}));
    EXPECT_EQ(record.feeds[0].priority, 2) << "another letter case keeps the feed's settings";
    // c.org has no stored feed to take settings from, so it starts with priority 1 and active.
    EXPECT_EQ(record.feeds[1].priority, 1);
    EXPECT_TRUE(record.feeds[1].active);
    EXPECT_FALSE(record.feeds[2].active);
    EXPECT_EQ(record.feeds[2].excludeWords, L"Wetter");
    // The address text is rebuilt from the merged feeds, joined by single line feeds with none at
    // the end. The repeat, the empty line and the blanks are therefore gone from it too.
    EXPECT_EQ(record.url, L"https://B.org/RSS\nhttps://c.org/rss\nhttps://a.org/rss");
}

TEST_F(NewsPage, ThirtyOneAddressesKeepTheFirstThirty) {
    AreaCfg record = Record(L"rss");
    std::wstring text;
    // Counting from 1 makes the number in the host name the position in the list, so n30 as the
    // last stored feed shows that it is the end of the list that is cut.
    for (int i = 1; i <= 31; ++i)
        text += L"https://n" + std::to_wstring(i) + L".org/rss\r\n";
    std::wstring typed;
    Run(record, [&](HWND dialog, HWND page) {
        TypeLines(page, korv::kNewsAddressesId, text);
        // No loss of focus is sent here. The field is read after the tab change to show that the
        // page does not rewrite what was typed, even though 31 lines exceed what is stored.
        PickPageTab(page, 1);
        typed = ItemTextOf(page, korv::kNewsAddressesId);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(typed, text) << "the field keeps what was typed";
    ASSERT_EQ(record.feeds.size(), 30u);
    EXPECT_EQ(record.feeds.back().url, L"https://n30.org/rss");
}

TEST_F(NewsPage, SettingsOfEachFeedStayWithItWhenAnotherIsShown) {
    AreaCfg record = Record(L"rss");
    record.url = L"https://a.org/rss\nhttps://b.org/rss";
    Run(record, [&](HWND dialog, HWND page) {
        PickEntry(page, korv::kNewsFeedId, 1);
        korvtest::Check(page, korv::kNewsFeedActiveId, false);
        // Entry 2 is the lowest priority and is stored as 0. These edits belong to b and have to
        // be kept when the next pick brings a into the same controls.
        PickEntry(page, korv::kNewsPriorityId, 2);
        Type(page, korv::kNewsFeedExcludeId, L"Werbung, Anzeige");
        PickEntry(page, korv::kNewsFeedId, 0);
        // The controls now show a with its own values, active and without excluded words; the
        // edits made to b must not linger in them.
        EXPECT_TRUE(Checked(page, korv::kNewsFeedActiveId));
        EXPECT_EQ(ItemTextOf(page, korv::kNewsFeedExcludeId), L"");
        PickEntry(page, korv::kNewsPriorityId, 0);
        // Typing another address keeps the shown feed and its edits.
        TypeLines(page, korv::kNewsAddressesId, L"https://a.org/rss\r\nhttps://b.org/rss\r\nhttps://c.org/rss\r\n");
        // The tab change comes while the choice for a still stands in the controls. Feed a has to
        // stay the shown one, and its entry 0 must reach the record as priority 2 despite the
        // longer address list.
        PickPageTab(page, 2);
        EXPECT_EQ(Entry(page, korv::kNewsFeedId), 0);
        Click(dialog, IDOK);
    });
    ASSERT_EQ(record.feeds.size(), 3u);
    EXPECT_EQ(record.feeds[0].priority, 2);
    EXPECT_FALSE(record.feeds[1].active);
    EXPECT_EQ(record.feeds[1].priority, 0);
    EXPECT_EQ(record.feeds[1].excludeWords, L"Werbung, Anzeige");
    EXPECT_EQ(record.feeds[2].priority, 1);
}

TEST_F(NewsPage, WithoutFeedsTheSettingsAreDisabled) {
    AreaCfg record = Record(L"rss");
    Run(record, [&](HWND dialog, HWND page) {
        // With no feed the list still holds one entry, a text in place of an address. The controls
        // beneath have nothing to write to, so they are disabled and the box is clear.
        EXPECT_EQ(EntryText(page, korv::kNewsFeedId, 0), korv::Tr(518));
        EXPECT_FALSE(Enabled(page, korv::kNewsPriorityId));
        EXPECT_FALSE(Enabled(page, korv::kNewsFeedExcludeId));
        EXPECT_FALSE(Checked(page, korv::kNewsFeedActiveId));
        TypeLines(page, korv::kNewsAddressesId, L"https://a.org/rss");
        LeaveAddresses(page);
        // The first address makes a feed that is shown at once: the fields open up and the box is
        // ticked, since a new feed starts active.
        EXPECT_TRUE(Enabled(page, korv::kNewsPriorityId));
        EXPECT_TRUE(Checked(page, korv::kNewsFeedActiveId));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(UrlsOf(record.feeds), std::vector<std::wstring>{L"https://a.org/rss"});
}

TEST_F(NewsPage, CatalogueFeedsAreAppendedOnceAndThePromptComesBack) {
    AreaCfg record = Record(L"rss");
    record.url = L"https://a.org/rss";
    std::wstring afterFirst, afterRepeat;
    Run(record, [&](HWND dialog, HWND page) {
        // Entry 3 is catalogue feed 2. Picking it adds the address and puts the list back on the
        // prompt, so the drop-down list works as a command and does not show a state.
        PickEntry(page, korv::kNewsPresetId, 3);
        EXPECT_EQ(Entry(page, korv::kNewsPresetId), 0);
        afterFirst = ItemTextOf(page, korv::kNewsAddressesId);
        // The text after the first pick ends in a line break, so the capitalised address lands on
        // a line of its own. Entry 2, picked next, is that same feed and must add nothing.
        TypeLines(page, korv::kNewsAddressesId, afterFirst + Upper(CatalogUrl(1)));
        PickEntry(page, korv::kNewsPresetId, 2);
        afterRepeat = ItemTextOf(page, korv::kNewsAddressesId);
        // Picking the prompt itself names no catalogue feed; the final count of three shows that
        // it adds none.
        PickEntry(page, korv::kNewsPresetId, 0);
        EXPECT_EQ(Entry(page, korv::kNewsPresetId), 0);
        Click(dialog, IDOK);
    });
    // The stored address had no line break behind it. The page puts one in before appending,
    // otherwise both addresses would run together on one line.
    EXPECT_EQ(afterFirst, L"https://a.org/rss\r\n" + CatalogUrl(2) + L"\r\n");
    EXPECT_EQ(afterRepeat, afterFirst + Upper(CatalogUrl(1))) << "already there in other letters";
    ASSERT_EQ(record.feeds.size(), 3u);
    EXPECT_EQ(record.feeds[1].url, CatalogUrl(2));
}

TEST_F(NewsPage, AWrongAddressLineBlocksOkAndApplyShowsSourcesWithTheFieldFocused) {
    AreaCfg record = Record(L"rss");
    record.url = L"https://a.org/rss";
    std::wstring hint;
    bool ok = true, sources = false;
    HWND focus = nullptr, field = nullptr;
    Run(record, [&](HWND dialog, HWND page) {
        TypeLines(page, korv::kNewsAddressesId, L"https://a.org/rss\r\n" + std::wstring(L"C:\\feed.xml"));
        hint = ItemTextOf(page, korv::kNewsAddressLabelId);
        ok = Enabled(dialog, IDOK);
        // Leaves the sources tab first, so that finding the address field visible again proves
        // that the refused OK brought it back.
        PickPageTab(page, 3);
        // OK is disabled by now, so the command goes straight to the dialog. The check on applying
        // has to hold without the help of the disabled button.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        sources = Shown(page, korv::kNewsAddressesId) && !Shown(page, korv::kNewsGroupListId);
        // Focus and field are fetched while the dialog is still open; after Run its windows no
        // longer exist. The handles are just compared later, not used.
        focus = GetFocus();
        field = GetDlgItem(page, korv::kNewsAddressesId);
        EXPECT_EQ(pagetest::SelectedTab(dialog), 0);
    });
    EXPECT_EQ(hint, L"\u26A0 Line 2: " + std::wstring(korv::Tr(545)));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(sources);
    EXPECT_EQ(focus, field);
    EXPECT_EQ(record.url, L"https://a.org/rss");
}

TEST_F(NewsPage, DisplayAndOrderFieldsAreStoredClampedAndCut) {
    struct Case {
        const wchar_t* minutes;
        const wchar_t* items;
        int storedMinutes;
        int storedItems;
    };
    const std::wstring longText(1200, L'w');
    // Minutes are kept within 1 to 1440 and items within 1 to 200: 0 becomes 1, 5000 becomes 1440
    // and 500 becomes 200. Text that is no number, such as "x", ends at the lower limit 1.
    for (const Case& c : {Case{L"0", L"0", 1, 1}, Case{L"5000", L"500", 1440, 200}, Case{L"30", L"x", 30, 1}}) {
        AreaCfg record = Record(L"rss");
        // An order name the page does not know opens as entry 0. Entry 1, picked below, is stored
        // as "priority", so the unknown name does not survive OK.
        record.feedSort = L"irgendwas";
        int sortShown = -1;
        Run(record, [&](HWND dialog, HWND page) {
            sortShown = Entry(page, korv::kNewsSortId);
            Type(page, korv::kNewsMinutesId, c.minutes);
            Type(page, korv::kNewsMaxItemsId, c.items);
            korvtest::Check(page, korv::kNewsSummaryId, false);
            Type(page, korv::kNewsKeywordsId, longText);
            Type(page, korv::kNewsExcludeId, L"Sport, Wetter");
            korvtest::Check(page, korv::kNewsWholeWordsId, true);
            Type(page, korv::kNewsPriorityWordsId, L"Eilmeldung");
            PickEntry(page, korv::kNewsSortId, 1);
            korvtest::Check(page, korv::kNewsMergeId, true);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(sortShown, 0);
        EXPECT_EQ(record.feedMinutes, c.storedMinutes);
        EXPECT_EQ(record.feedMaxItems, c.storedItems);
        EXPECT_FALSE(record.feedSummary);
        // 1200 characters are typed and the first 1000 are stored; the cut is silent and does not
        // block OK.
        EXPECT_EQ(record.feedKeywords, longText.substr(0, 1000));
        EXPECT_EQ(record.feedExclude, L"Sport, Wetter");
        EXPECT_TRUE(record.feedExcludeWholeWords);
        EXPECT_EQ(record.feedPriorityWords, L"Eilmeldung");
        EXPECT_EQ(record.feedSort, L"priority");
        EXPECT_TRUE(record.feedMergeSimilar);
    }
}

FeedGroup Group(const wchar_t* name, const wchar_t* keywords, bool collapsed = false) {
    FeedGroup g;
    g.name = name;
    g.keywords = keywords;
    g.collapsed = collapsed;
    return g;
}

TEST_F(NewsPage, GroupsAreAddedRenamedReorderedAndRemoved) {
    AreaCfg record = Record(L"rss");
    record.feedGroups = {Group(L"Politik", L"wahl", true), Group(L"Sport", L"fußball")};
    std::vector<std::wstring> questions;
    // The handler has to be in place before Run, which copies it into the seam. It answers Yes to
    // each question and notes the text, so the list also shows how often the page asked.
    messageBox = [&](HWND, const std::wstring& text, const std::wstring&, UINT type) {
        questions.push_back(text);
        EXPECT_EQ(type & MB_YESNO, static_cast<UINT>(MB_YESNO));
        return IDYES;
    };
    std::vector<std::wstring> atOpen, afterNew, afterMove;
    Run(record, [&](HWND dialog, HWND page) {
        atOpen = ListRows(page, korv::kNewsGroupListId);
        EXPECT_EQ(ListSelection(page, korv::kNewsGroupListId), 0);
        EXPECT_EQ(ItemTextOf(page, korv::kNewsGroupNameId), L"Politik");
        EXPECT_FALSE(Enabled(page, korv::kNewsGroupUpId));
        EXPECT_TRUE(Enabled(page, korv::kNewsGroupDownId));
        // The new group goes to the end, becomes the selected row and puts the focus in its name
        // field. Its provisional name takes the new count, "Group 3" after two existing groups.
        Click(page, korv::kNewsNewGroupId);
        afterNew = ListRows(page, korv::kNewsGroupListId);
        EXPECT_EQ(ListSelection(page, korv::kNewsGroupListId), 2);
        EXPECT_EQ(GetFocus(), GetDlgItem(page, korv::kNewsGroupNameId));
        Type(page, korv::kNewsGroupNameId, L"Technik");
        TypeLines(page, korv::kNewsGroupKeywordsId, L"ki, chips");
        // Two steps up take the new group from row 2 to row 0, and the selection moves with it;
        // otherwise the second click would move another group. At the top the button is disabled.
        Click(page, korv::kNewsGroupUpId);
        Click(page, korv::kNewsGroupUpId);
        EXPECT_FALSE(Enabled(page, korv::kNewsGroupUpId));
        afterMove = ListRows(page, korv::kNewsGroupListId);
        // After the moves row 2 is Sport. Deleting it leaves two rows, so the selection drops to
        // row 1, Politik.
        PickListRow(page, korv::kNewsGroupListId, 2);
        EXPECT_FALSE(Enabled(page, korv::kNewsGroupDownId));
        Click(page, korv::kNewsDeleteGroupId);
        EXPECT_EQ(ListSelection(page, korv::kNewsGroupListId), 1) << "the new last group";
        Click(dialog, IDOK);
    });
    EXPECT_EQ(atOpen, (std::vector<std::wstring>{L"Politik", L"Sport"}));
    EXPECT_EQ(afterNew, (std::vector<std::wstring>{L"Politik", L"Sport", L"Group 3"}));
    EXPECT_EQ(afterMove, (std::vector<std::wstring>{L"Technik", L"Politik", L"Sport"}));
    EXPECT_EQ(questions, std::vector<std::wstring>{L"Delete group \"Sport\"?"});
    ASSERT_EQ(record.feedGroups.size(), 2u);
    EXPECT_EQ(record.feedGroups[0].name, L"Technik");
    EXPECT_EQ(record.feedGroups[0].keywords, L"ki, chips");
    EXPECT_FALSE(record.feedGroups[0].collapsed);
    EXPECT_EQ(record.feedGroups[1].name, L"Politik");
    EXPECT_TRUE(record.feedGroups[1].collapsed) << "collapsed moves with its group";
}

TEST_F(NewsPage, DeletingTheOnlyGroupLeavesNoneAndNoIsAnAnswer) {
    AreaCfg record = Record(L"rss");
    record.feedGroups = {Group(L"", L"x")};
    // Captured by reference in the handler, so changing it while the dialog runs turns the answer
    // from No to Yes between the two clicks.
    int answer = IDNO;
    messageBox = [&](HWND, const std::wstring&, const std::wstring&, UINT) { return answer; };
    std::wstring listed;
    Run(record, [&](HWND dialog, HWND page) {
        // A group without a name is listed as an ellipsis in brackets, which keeps its row
        // visible. Using at() makes an empty list fail with an exception instead of reading past
        // its end.
        listed = ListRows(page, korv::kNewsGroupListId).at(0);
        Click(page, korv::kNewsDeleteGroupId);
        EXPECT_EQ(ListRows(page, korv::kNewsGroupListId).size(), 1u);
        answer = IDYES;
        Click(page, korv::kNewsDeleteGroupId);
        EXPECT_TRUE(ListRows(page, korv::kNewsGroupListId).empty());
        EXPECT_EQ(ListSelection(page, korv::kNewsGroupListId), -1);
        EXPECT_FALSE(Enabled(page, korv::kNewsGroupNameId));
        EXPECT_FALSE(Enabled(page, korv::kNewsDeleteGroupId));
        Click(dialog, IDOK);
    });
    EXPECT_EQ(listed, L"(\u2026)");
    EXPECT_TRUE(record.feedGroups.empty());
}

TEST_F(NewsPage, AtTwentyGroupsNewIsDisabledAndRefused) {
    AreaCfg record = Record(L"rss");
    for (int i = 0; i < 20; ++i)
        record.feedGroups.push_back(Group(L"G", L"k"));
    std::vector<std::wstring> boxTexts;
    messageBox = [&](HWND, const std::wstring& text, const std::wstring&, UINT type) {
        boxTexts.push_back(text);
        EXPECT_EQ(type & MB_ICONINFORMATION, static_cast<UINT>(MB_ICONINFORMATION));
        return IDOK;
    };
    Run(record, [&](HWND dialog, HWND page) {
        EXPECT_FALSE(Enabled(page, korv::kNewsNewGroupId));
        // The click is played although the button is disabled. The limit is thus checked in the
        // command as well, which answers with one message and leaves the twenty groups as they
        // are.
        Click(page, korv::kNewsNewGroupId);
        Click(dialog, IDOK);
    });
    EXPECT_EQ(boxTexts, std::vector<std::wstring>{L"At most 20 groups are possible."});
    EXPECT_EQ(record.feedGroups.size(), 20u);
}

TEST(NewsPageModel, StoredGroupsDropEmptyOnesAndNameUnnamedOnesByPosition) {
    // This is a plain test without the page fixture, so it has to set the language itself before
    // the numbered names are compared.
    korv::SetUiLanguage(L"en");
    // Groups with neither name nor keywords go first; the number then counts the place in what
    // remains. The group with "a" is second in the input but gets 1, and the one with "b" is
    // fourth but gets 3. "Eins" stays although it has no keywords.
    const std::vector<FeedGroup> stored = korv::StoredFeedGroups(
        {Group(L"", L""), Group(L"", L"a", true), Group(L"Eins", L""), Group(L"", L"b"), Group(L"", L"")});
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].name, fw::FormatText(korv::Tr(540), {1}));
    EXPECT_TRUE(stored[0].collapsed);
    EXPECT_EQ(stored[1].name, L"Eins");
    EXPECT_EQ(stored[2].name, fw::FormatText(korv::Tr(540), {3}));
}

TEST_F(NewsPage, TheTitleFollowsASingleCatalogueFeedUntilTheUserNamesTheArea) {
    const std::wstring first = CatalogUrl(0);
    const std::wstring second = CatalogUrl(5);
    const std::wstring firstName = FeedCatalog::Entry(0).name;
    const std::wstring secondName = FeedCatalog::Entry(5).name;
    struct Case {
        std::wstring title;
        std::wstring url;
        std::wstring typedUrl;   // empty: unchanged
        std::wstring typedName;  // empty: the name field is left alone
        std::wstring stored;
    };
    const Case cases[] = {
        {L"News", first, L"", L"", firstName},
        {L"", first, L"", L"", firstName},
        {L"Meine Quellen", first, L"", L"", L"Meine Quellen"},
        {firstName, first, second, L"", secondName},
        {L"Meine Quellen", first, second, L"", L"Meine Quellen"},
        {L"News", first, first + L"\r\nhttps://a.org/rss", L"", L"News"},
        {L"News", L"https://a.org/rss", L"", L"", L"News"},
        {L"News", first, L"", L"Von Hand", L"Von Hand"},
    };
    // The title is replaced if it is empty, "News" or the name of the catalogue feed the area had,
    // and the list ends as one catalogue feed. Going from feed 0 to feed 5 thus renames the area,
    // while a second address, an address outside the catalogue or a title of the user's own leaves
    // it alone.
    for (const Case& c : cases) {
        AreaCfg record = Record(L"rss");
        record.title = c.title;
        record.url = c.url;
        Run(record, [&](HWND dialog, HWND page) {
            if (!c.typedUrl.empty()) TypeLines(page, korv::kNewsAddressesId, c.typedUrl);
            // The name field belongs to the area dialog and not to the page, hence the other
            // window here. A name typed there wins over the catalogue name.
            if (!c.typedName.empty()) Type(dialog, korv::kAreaNameId, c.typedName);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(record.title, c.stored) << c.title << " / " << c.typedUrl;
    }
}

TEST_F(NewsPage, CancelLeavesTheRecordAlone) {
    AreaCfg record = Record(L"rss");
    record.url = L"https://a.org/rss";
    record.feedGroups = {Group(L"A", L"a")};
    // The whole record is compared as JSON text, so a change to any serialised field shows up and
    // not just one to the fields edited below.
    const std::wstring before = korv::AreasToJson({record}).ToString();
    Run(record, [&](HWND dialog, HWND page) {
        TypeLines(page, korv::kNewsAddressesId, L"https://b.org/rss");
        LeaveAddresses(page);
        Click(page, korv::kNewsNewGroupId);
        Type(page, korv::kNewsMinutesId, L"99");
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(korv::AreasToJson({record}).ToString(), before);
}

}  // namespace

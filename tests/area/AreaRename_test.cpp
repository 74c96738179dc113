// In-place renames through the real edit control: Enter, Esc, focus loss,
// trailing blanks, item labels and their reset, the second WM_APP+10, full
// opacity meanwhile; and the search box of a news area.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "core/FileUtil.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using korvtest::TempDir;

// Ends a rename: a wParam of 1 commits the text, 0 cancels.
constexpr UINT kRenameDone = WM_APP + 10;

using korvtest::TextOf;

// Keeps a copy of each record the area reports, in order, so a test can count the changes and look
// at the latest. The slot points to this object, so it has to be declared before the area.
struct Reports {
    std::vector<korv::AreaCfg> records;
    korv::AreaCallbacks Callbacks() {
        korv::AreaCallbacks c;
        c.areaChanged = [this](const korv::AreaCfg& a) { records.push_back(a); };
        return c;
    }
};

// An area with its callbacks and translucency set before creation, as the main window does.
std::unique_ptr<CAreaWnd> MakeArea(const korv::AreaCfg& record, Reports& reports, int alpha = 255) {
    auto area = std::make_unique<CAreaWnd>();
    area->Host().callbacks = reports.Callbacks();
    // Both opacity values get the same number, so the expected window alpha does not depend on
    // which of the two applies.
    area->itemsAlpha = alpha;
    area->otherAlpha = alpha;
    area->ApplyOpacity();
    // A null result lets the calling test stop with its own assertion.
    if (!area->CreateArea(record, nullptr, 0)) return nullptr;
    return area;
}

// The second tab is empty but needed: with a single tab there is no tab strip and so no place to
// rename a tab.
korv::AreaCfg TwoTabRecord(const std::vector<std::wstring>& paths) {
    korv::AreaCfg record = areatest::ItemsRecord(paths);
    record.title = L"Alt";
    record.tabs[0].title = L"Erster";
    korv::AreaTab second;
    second.title = L"Zweiter";
    record.tabs.push_back(second);
    return record;
}

// The ways a rename can end. Enter and the click commit the text, Esc throws it away.
enum class End { Enter, Esc, ClickElsewhere };

// Types the text into the running rename and ends it; waits until it has ended.
void Finish(CAreaWnd& area, const std::wstring& text, End end) {
    HWND edit = area.RenameEditWindow();
    ASSERT_TRUE(edit);
    SetWindowTextW(edit, text.c_str());
    switch (end) {
        case End::Enter:
            // Sent straight to the edit, so the key is handled before the call returns and does
            // not depend on the message loop.
            SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
            break;
        case End::Esc:
            SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 1);
            break;
        case End::ClickElsewhere: {
            // Ending by a click works through the edit losing the focus. Without the focus there
            // would be nothing to lose, and the rename would go on.
            ASSERT_EQ(GetFocus(), edit) << "the edit has the keyboard focus while renaming";
            const RECT body = area.BodyRect();
            // Three pixels inside the lower right corner of the body, away from the title and the
            // tabs.
            SendMessageW(area.Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(body.right - 3, body.bottom - 3));
            SendMessageW(area.Hwnd(), WM_LBUTTONUP, 0, MAKELPARAM(body.right - 3, body.bottom - 3));
            break;
        }
    }
    // -2 means that no rename is running. The other values are -1 for the title, -3 for an item
    // and 0 upwards for a tab. The queue is pumped because the end may still be waiting there as a
    // message.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return area.RenameIndex() == -2; }));
    EXPECT_FALSE(IsWindow(edit)) << "the edit goes with the rename";
    EXPECT_EQ(area.RenameEditWindow(), nullptr);
}

// The index chooses the target, and the title field holds the expected text of that target
// afterwards, so for a tab it is the tab's title.
struct TitleCase {
    const char* name;
    int index;  // -1 title, else a tab
    std::wstring text;
    End end;
    std::wstring title;  // afterwards
    size_t reports;
};

TEST(AreaRename, TitleAndTabEndingByEnterEscOrFocusLoss) {
    // Trailing spaces alone are cut: "Neu", tab, space keeps the tab character, since cutting
    // stops there. Three spaces leave nothing, so the old title stays and nothing is reported.
    // Equal text is not reported either, but the comparison respects letter case, so "ZWEITER"
    // replaces "Zweiter".
    const TitleCase cases[] = {
        {"enter keeps leading blanks and drops trailing ones", -1, L"  Neu  ", End::Enter, L"  Neu", 1},
        {"blanks only keep the old title", -1, L"   ", End::Enter, L"Alt", 0},
        {"esc stores nothing", -1, L"Neu", End::Esc, L"Alt", 0},
        {"a click elsewhere commits", -1, L"Neu", End::ClickElsewhere, L"Neu", 1},
        {"the same title reports nothing", -1, L"Alt", End::Enter, L"Alt", 0},
        {"a tab in another letter case is applied", 1, L"ZWEITER", End::Enter, L"ZWEITER", 1},
        {"a tab with exactly its text reports nothing", 1, L"Zweiter", End::Enter, L"Zweiter", 0},
        {"trailing tab characters stay", 0, L"Neu\t ", End::Enter, L"Neu\t", 1},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reports reports;
        // An alpha of 150 makes the switch to 255 during the rename, and the way back, visible.
        auto area = MakeArea(TwoTabRecord({}), reports, 150);
        ASSERT_TRUE(area);
        ASSERT_EQ(areatest::LayeredAlpha(area->Hwnd()), 150);
        area->BeginRename(c.index);
        ASSERT_EQ(area->RenameIndex(), c.index);
        HWND edit = area->RenameEditWindow();
        ASSERT_TRUE(edit);
        EXPECT_EQ(GetDlgCtrlID(edit), 100);
        EXPECT_EQ(TextOf(edit), c.index < 0 ? L"Alt" : area->Config().tabs[static_cast<size_t>(c.index)].title);
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, static_cast<DWORD>(TextOf(edit).size())) << "the start text is selected";
        EXPECT_EQ(areatest::LayeredAlpha(area->Hwnd()), 255) << "fully opaque while renaming";
        // Asks for a different target than the running one: the first tab during a title rename,
        // otherwise the title. The running rename keeps its index and its edit.
        area->BeginRename(c.index < 0 ? 0 : -1);
        EXPECT_EQ(area->RenameIndex(), c.index) << "a second rename does not start";
        EXPECT_EQ(area->RenameEditWindow(), edit);

        Finish(*area, c.text, c.end);
        const korv::AreaCfg& cfg = area->Config();
        EXPECT_EQ(c.index < 0 ? cfg.title : cfg.tabs[static_cast<size_t>(c.index)].title, c.title);
        EXPECT_EQ(reports.records.size(), c.reports);
        if (!reports.records.empty()) {
            const korv::AreaCfg& r = reports.records.back();
            EXPECT_EQ(c.index < 0 ? r.title : r.tabs[static_cast<size_t>(c.index)].title, c.title);
        }
        EXPECT_EQ(areatest::LayeredAlpha(area->Hwnd()), 150) << "back to the configured opacity";
    }
}

// The message is sent directly here, so a commit or cancel can arrive after the rename has ended.
// The first one decides: the later ones find no rename and must neither change the title nor
// report a record.
TEST(AreaRename, TheSecondRenameDoneIsIgnored) {
    Reports reports;
    auto area = MakeArea(TwoTabRecord({}), reports);
    ASSERT_TRUE(area);
    area->BeginRename(-1);
    SetWindowTextW(area->RenameEditWindow(), L"Neu");
    SendMessageW(area->Hwnd(), kRenameDone, 1, 0);
    EXPECT_EQ(area->RenameIndex(), -2);
    EXPECT_EQ(area->Config().title, L"Neu");
    SendMessageW(area->Hwnd(), kRenameDone, 0, 0);
    SendMessageW(area->Hwnd(), kRenameDone, 1, 0);
    korvtest::PumpPending();
    EXPECT_EQ(area->Config().title, L"Neu");
    EXPECT_EQ(reports.records.size(), 1u);

    // The other order: the cancel comes first, so the commit behind it finds nothing to store and
    // the count stays at one.
    area->BeginRename(-1);
    SendMessageW(area->Hwnd(), kRenameDone, 0, 0);
    SendMessageW(area->Hwnd(), kRenameDone, 1, 0);
    korvtest::PumpPending();
    EXPECT_EQ(reports.records.size(), 1u) << "a commit after the cancel changes nothing";
}

// The window title is the area's title from its creation on: after a rename,
// after the settings dialog and after a record handed in by the main window.
TEST(AreaRename, TheWindowTitleFollowsTheAreasTitle) {
    Reports reports;
    auto area = MakeArea(TwoTabRecord({}), reports);
    ASSERT_TRUE(area);
    EXPECT_EQ(TextOf(area->Hwnd()), L"Alt");
    area->BeginRename(-1);
    Finish(*area, L"Umbenannt", End::Enter);
    EXPECT_EQ(TextOf(area->Hwnd()), L"Umbenannt");

    // Takes the place of the dialog: it edits the copy it is given and returns true for an
    // accepted dialog, and the area then takes over the changed copy.
    area->Host().runSettingsDialog = [](korv::AreaCfg& copy, HWND, const std::wstring&) {
        copy.title = L"Aus dem Dialog";
        return true;
    };
    area->ShowSettings();
    EXPECT_EQ(TextOf(area->Hwnd()), L"Aus dem Dialog");

    korv::AreaCfg record = area->Config();
    record.title = L"Vom Hauptfenster";
    area->ApplyConfig(record);
    EXPECT_EQ(TextOf(area->Hwnd()), L"Vom Hauptfenster");
}

// Three requests without a target: a tab while there is no tab strip, a tab index beyond the end,
// and an item in an empty area. Each leaves the index at -2 and no edit behind.
TEST(AreaRename, ARenameWithoutAPlaceDoesNotStart) {
    Reports reports;
    korv::AreaCfg oneTab = TwoTabRecord({});
    oneTab.tabs.pop_back();
    auto area = MakeArea(oneTab, reports);
    ASSERT_TRUE(area);
    area->BeginRename(0);
    EXPECT_EQ(area->RenameIndex(), -2) << "one tab: no tab strip";
    area->BeginRename(5);
    EXPECT_EQ(area->RenameIndex(), -2);
    area->BeginRenameItem(0);
    EXPECT_EQ(area->RenameIndex(), -2) << "no items";
    EXPECT_EQ(area->RenameEditWindow(), nullptr);
}

// Two real files, so that the items exist while they are renamed.
class AreaRenameItem : public testing::Test {
protected:
    void SetUp() override {
        for (const wchar_t* name : {L"a.txt", L"b.txt"}) {
            paths.push_back(dir / name);
            ASSERT_TRUE(korvtest::WriteBytes(paths.back(), "x"));
        }
    }

    TempDir dir;
    areatest::SolidIcons icons;
    std::vector<std::wstring> paths;
    Reports reports;
};

TEST_F(AreaRenameItem, ALabelIsSetKeptOrResetOnEveryCommit) {
    korv::AreaCfg record = TwoTabRecord(paths);
    auto area = MakeArea(record, reports, 150);
    ASSERT_TRUE(area);
    // Custom names are stored under the lower-cased path, so the lookup needs the same form.
    const std::wstring key = korv::ToLower(paths[1]);
    const std::wstring defaultLabel = area->Items()[1].label;

    area->BeginRenameItem(1);
    ASSERT_EQ(area->RenameIndex(), -3);
    EXPECT_EQ(TextOf(area->RenameEditWindow()), defaultLabel);
    EXPECT_EQ(areatest::LayeredAlpha(area->Hwnd()), 255);
    Finish(*area, L"Bericht  ", End::Enter);
    EXPECT_EQ(area->Config().tabs[0].names.at(key), L"Bericht");
    EXPECT_EQ(area->Items()[1].label, L"Bericht");
    ASSERT_EQ(reports.records.size(), 1u);
    EXPECT_EQ(reports.records[0].tabs[0].names.at(key), L"Bericht");
    EXPECT_EQ(areatest::LayeredAlpha(area->Hwnd()), 150);

    area->BeginRenameItem(1);
    EXPECT_EQ(TextOf(area->RenameEditWindow()), L"Bericht");
    // Unlike a title, an item name is reported on each commit, even if it stays the same. That
    // brings the count to two.
    Finish(*area, L"Bericht", End::Enter);
    EXPECT_EQ(reports.records.size(), 2u) << "the same name is written again";

    area->BeginRenameItem(1);
    Finish(*area, L"Anders", End::Esc);
    EXPECT_EQ(reports.records.size(), 2u);
    EXPECT_EQ(area->Items()[1].label, L"Bericht");

    area->BeginRenameItem(1);
    // Cutting the trailing blanks leaves an empty text. For a title this keeps the old one, but
    // for an item it removes the custom name and brings back the default label, which counts as a
    // change and is reported.
    Finish(*area, L"  ", End::Enter);
    EXPECT_EQ(area->Config().tabs[0].names.count(key), 0u) << "an empty name removes the custom name";
    EXPECT_EQ(area->Items()[1].label, defaultLabel);
    EXPECT_EQ(reports.records.size(), 3u);
}

// The click does two things at once: it takes the focus from the edit and switches to the second
// tab. The label has to go to the tab the item belongs to, not to the one that is active when the
// rename ends.
TEST_F(AreaRenameItem, AClickOnAnotherTabCommitsTheLabelToTheTabOfTheItem) {
    auto area = MakeArea(TwoTabRecord(paths), reports);
    ASSERT_TRUE(area);
    area->BeginRenameItem(0);
    ASSERT_EQ(GetFocus(), area->RenameEditWindow());
    SetWindowTextW(area->RenameEditWindow(), L"Bericht");
    // The middle of the second tab, so the click surely lands on it.
    const RECT tab = area->TabRects().at(1);
    const LPARAM at = MAKELPARAM((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    SendMessageW(area->Hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(area->Hwnd(), WM_LBUTTONUP, 0, at);
    ASSERT_TRUE(korvtest::PumpUntil([&] { return area->RenameIndex() == -2; }));
    EXPECT_EQ(area->Config().activeTab, 1);
    EXPECT_EQ(area->Config().tabs[0].names.at(korv::ToLower(paths[0])), L"Bericht");
    EXPECT_TRUE(area->Config().tabs[1].names.empty());
    EXPECT_EQ(reports.records.back().tabs[0].names.at(korv::ToLower(paths[0])), L"Bericht");
}

TEST_F(AreaRenameItem, TheEditLiesUnderTheIconInTheGridAndBesideItInTheList) {
    for (bool list : {false, true}) {
        SCOPED_TRACE(list ? "list" : "grid");
        korv::AreaCfg record = TwoTabRecord(paths);
        record.listView = list;
        auto area = MakeArea(record, reports);
        ASSERT_TRUE(area);
        const RECT cell = area->ItemRect(0);
        const int icon = area->IconPixelSize();
        area->BeginRenameItem(0);
        ASSERT_TRUE(area->RenameEditWindow());
        RECT r{};
        GetWindowRect(area->RenameEditWindow(), &r);
        // Turns the two corners of the rectangle from screen into client coordinates, the system
        // the item rectangles use.
        MapWindowPoints(nullptr, area->Hwnd(), reinterpret_cast<POINT*>(&r), 2);
        // With a 32-pixel icon, the edit in the list starts 44 pixels right of the cell's left
        // edge and fills its height but for one pixel at the top and bottom. In the grid it starts
        // 40 pixels below the cell's top and is 20 pixels high.
        const RECT expected = list ? RECT{cell.left + 12 + icon, cell.top + 1, cell.right - 4, cell.bottom - 1}
                                   : RECT{cell.left + 1, cell.top + 8 + icon, cell.right - 1, cell.top + 28 + icon};
        EXPECT_EQ(areatest::Text(r), areatest::Text(expected));
        // Rolling up does not end a running rename.
        area->ToggleRollUp();
        EXPECT_EQ(area->RenameIndex(), -3);
    }
}

TEST(AreaFeedSearch, OpensEmptyFiltersAndEscClosesAndClears) {
    Reports reports;
    korv::AreaCfg record = areatest::Record(L"rss");
    record.url = L"https://example.org/feed";
    auto area = MakeArea(record, reports);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->FeedSearchWindow(), nullptr);

    area->ToggleFeedSearch();
    EXPECT_TRUE(area->IsFeedSearchOpen());
    HWND box = area->FeedSearchWindow();
    ASSERT_TRUE(box);
    EXPECT_EQ(GetDlgCtrlID(box), 4002);
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(GetFocus(), box);
    RECT r{};
    GetWindowRect(box, &r);
    MapWindowPoints(nullptr, area->Hwnd(), reinterpret_cast<POINT*>(&r), 2);
    const RECT bar = area->TitleBarRect();
    EXPECT_EQ(r.left, bar.left + 6);
    EXPECT_EQ(r.right, area->SearchButtonRect().left - 2);
    EXPECT_LE(bar.top, r.top);
    EXPECT_LE(r.bottom, bar.bottom);

    // Setting the text makes the edit notify its parent as typing does, so the filter changes
    // without a key or a pumped message.
    SetWindowTextW(box, L"Wetter Bern");
    EXPECT_EQ(area->FeedFilter(), L"Wetter Bern") << "typing filters at once";
    EXPECT_EQ(SendMessageW(box, EM_GETLIMITTEXT, 0, 0), 100) << "at most 100 characters";

    // Esc closes the box through the message queue, hence the pumping. The box is hidden rather
    // than destroyed, the filter is emptied and the focus goes back to the area.
    SendMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1);
    ASSERT_TRUE(korvtest::PumpUntil([&] { return !area->IsFeedSearchOpen(); }));
    EXPECT_EQ(area->FeedFilter(), L"");
    EXPECT_FALSE(IsWindowVisible(box));
    EXPECT_EQ(GetFocus(), area->Hwnd());

    area->ToggleFeedSearch();
    EXPECT_EQ(area->FeedSearchWindow(), box) << "the box is made once";
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(TextOf(box), L"") << "it opens empty";
    SendMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
    korvtest::PumpPending();
    EXPECT_TRUE(area->IsFeedSearchOpen()) << "Enter does nothing";

    // Rolling up hides the box but leaves the search open, so unrolling shows it again. Closing it
    // for good takes the toggle.
    area->ToggleRollUp();
    EXPECT_FALSE(IsWindowVisible(box)) << "hidden while rolled up";
    area->ToggleRollUp();
    EXPECT_TRUE(IsWindowVisible(box));
    area->ToggleFeedSearch();
    EXPECT_FALSE(area->IsFeedSearchOpen());
    EXPECT_FALSE(IsWindowVisible(box));
    // Two roll-up toggles can give two records at most; opening, typing and closing must not add
    // one.
    EXPECT_TRUE(reports.records.size() <= 2u) << "only the roll-up is saved";
}

// For the other kinds the toggle does nothing and no box is made.
TEST(AreaFeedSearch, OtherKindsHaveNoSearchBox) {
    Reports reports;
    for (const wchar_t* kind : {L"items", L"agenda", L"snippets"}) {
        auto area = MakeArea(areatest::Record(kind), reports);
        ASSERT_TRUE(area);
        area->ToggleFeedSearch();
        EXPECT_FALSE(area->IsFeedSearchOpen());
        EXPECT_EQ(area->FeedSearchWindow(), nullptr);
        // The message that reaches a window directly must not open a search here either.
        SendMessageW(area->Hwnd(), WM_APP + 41, 0, 0);
        EXPECT_FALSE(area->IsFeedSearchOpen());
    }
}

}  // namespace

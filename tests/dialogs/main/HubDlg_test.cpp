// The hub from its template with the user played through the dialog seam:
// rows, filter, buttons and their callbacks, the kind buttons and the ways
// the hub ends.
#include "dialogs/main/HubDlg.h"

#include "core/Texts.h"
#include "dialogs/main/NewAreaTypeDlg.h"
#include "fw/DialogSeam.h"
#include "fw/Dpi.h"
#include "support/DialogDriver.h"
#include "support/TextFit.h"
#include "support/UiLanguage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using korv::CHubDlg;
using korv::HubItem;
using korvtest::Click;
using korvtest::Enabled;
using korvtest::ItemTextOf;
using korvtest::ListCell;
using korvtest::ListColumn;
using korvtest::ListRows;
using korvtest::SelectedListRows;
using korvtest::SelectListRows;
using korvtest::Type;

// Runs the hub dialog with a test in the place of both the user and the main window. The fixture's
// areas are the data: the list callback hands them out, the other callbacks change them and note
// each call in calls. RunHub builds the hub, lets a function act on the open dialog through the
// seam and then copies the hub's results into the fixture. Tests therefore look at rows and
// buttons while the dialog is open, and at kind, settings and more after RunHub has returned.
HWND List(HWND dialog) { return GetDlgItem(dialog, korv::kHubListId); }

// The buttons that act on the selected row. Without a selection all five are disabled, which
// several tests check in one loop.
constexpr int kRowButtons[] = {korv::kHubShowId, korv::kHubBringToPointerId, korv::kHubResetPositionId,
                               korv::kHubHideId, korv::kHubDeleteId};

// The main window's side of the hub: its areas and what each callback did.
class Hub : public ::testing::Test {
protected:
    void SetUp() override { korv::SetUiLanguage(L"de"); }

    // Covers the three statuses: visible, off screen and hidden. The dialog gets a copy of this
    // list, so a change made here shows only after it has asked again.
    std::vector<HubItem> areas = {
        {L"area-1", L"Arbeit", L"items", false, false},
        {L"area-2", L"Uhr", L"clock", false, true},
        {L"area-3", L"Altes Zeug", L"items", true, true},  // hidden wins over off screen
        {L"area-4", L"Wetter", L"weather", false, false},
    };
    std::vector<std::wstring> calls;
    // The answer of the delete callback. With false the area stays in the list, as if the deletion
    // had been refused or had failed.
    bool deleteSucceeds = true;
    // What the menu callback returns. 0 stands for a menu closed without a choice.
    UINT menuCommand = 0;
    // Counts how often the dialog has read the areas, which shows whether an action refreshed the
    // list.
    int listCalls = 0;

    // Runs the hub with every callback recording and acting on `areas`.
    INT_PTR RunHub(const std::function<void(HWND)>& act, CHubDlg** out = nullptr, bool withOptional = true) {
        fw::DialogSeam::Handlers answer;
        answer.modal = act;
        // Has to live until Run() has returned, since it is what lets act play the user in the
        // modal dialog.
        fw::DialogSeam seam(answer);
        CHubDlg hub(
            [this] {
                ++listCalls;
                return areas;
            },
            [this](const std::wstring& id) {
                calls.push_back(L"show " + id);
                SetHidden(id, false);
            },
            [this](const std::wstring& id) {
                calls.push_back(L"delete " + id);
                if (deleteSucceeds) std::erase_if(areas, [&](const HubItem& a) { return a.id == id; });
                return deleteSucceeds;
            },
            nullptr);
        // These four callbacks are public members that may stay unset, unlike those passed to the
        // constructor. One test leaves them out to check exactly that.
        if (withOptional) {
            hub.bringToPointer = [this](const std::wstring& id) { calls.push_back(L"pointer " + id); };
            hub.resetPosition = [this](const std::wstring& id) { calls.push_back(L"reset " + id); };
            hub.hide = [this](const std::wstring& id) {
                calls.push_back(L"hide " + id);
                SetHidden(id, true);
            };
            hub.moreMenu = [this](HWND anchor) {
                // The entry in calls also tells whether the dialog passed a window to place the
                // menu at.
                calls.push_back(anchor ? L"menu" : L"menu without anchor");
                return menuCommand;
            };
        }
        // Set before Run(), so act can use the hub while the dialog is open. The pointer must not
        // be used after RunHub, because the hub is a local object.
        if (out) *out = &hub;
        const INT_PTR result = hub.Run();
        // Copied out here because the hub is gone after the return. Each run overwrites the values
        // of the one before, so a test checks them before it runs the hub again.
        kind = hub.Kind();
        settings = hub.SettingsRequested();
        more = hub.MoreCommand();
        return result;
    }

    void SetHidden(const std::wstring& id, bool hidden) {
        for (HubItem& a : areas)
            if (a.id == id) a.hidden = hidden;
    }

    std::wstring kind;
    bool settings = false;
    UINT more = 0;
};

TEST_F(Hub, ListsTheAreasWithTypeAndStatusAndSelectsTheFirst) {
    RunHub([&](HWND dialog) {
        EXPECT_EQ(korvtest::TextOf(dialog), korv::Tr(0));
        EXPECT_EQ(ItemTextOf(dialog, korv::kHubNewAreaTitleId), korv::Tr(182));
        EXPECT_EQ(ItemTextOf(dialog, korv::kHubListTitleId), korv::Tr(197));
        EXPECT_EQ(ItemTextOf(dialog, korv::kHubFilterLabelId), korv::Tr(555));
        EXPECT_EQ(ItemTextOf(dialog, korv::kHubHintId), korv::Tr(201));
        EXPECT_EQ(ItemTextOf(dialog, korv::kHubMoreId), korv::Tr(554));
        EXPECT_EQ(ItemTextOf(dialog, korv::kHubSettingsId), korv::Tr(213));
        EXPECT_EQ(ItemTextOf(dialog, IDCANCEL), korv::Tr(199));
        HWND list = List(dialog);
        EXPECT_EQ(ListColumn(list, 0), (std::vector<std::wstring>{L"Arbeit", L"Uhr", L"Altes Zeug", L"Wetter"}));
        // The clock has a type text of its own, while the weather area shows the same one as the
        // two item areas.
        EXPECT_EQ(ListColumn(list, 1),
                  (std::vector<std::wstring>{korv::Tr(1), korv::Tr(58), korv::Tr(1), korv::Tr(1)}));
        // "Altes Zeug" is both hidden and off screen and shows the hidden text, so only one status
        // appears per row.
        EXPECT_EQ(ListColumn(list, 2),
                  (std::vector<std::wstring>{korv::Tr(557), korv::Tr(558), korv::Tr(559), korv::Tr(557)}));
        EXPECT_EQ(SelectedListRows(list), (std::vector<int>{0}));
        for (int id : kRowButtons)
            EXPECT_TRUE(Enabled(dialog, id)) << id;

        // The name takes what the type and status leave of the row.
        RECT client{};
        GetClientRect(list, &client);
        // The columns together fill the client width less the width of a vertical scroll bar, so
        // there is room for one beside them.
        EXPECT_EQ(korvtest::ListColumnWidth(list, 0) + korvtest::ListColumnWidth(list, 1) +
                      korvtest::ListColumnWidth(list, 2),
                  static_cast<int>(client.right) - GetSystemMetrics(SM_CXVSCROLL));
        Click(dialog, IDCANCEL);
    });
    // Opening the hub, which already selects a row, and closing it must not trigger any of the
    // recorded actions.
    EXPECT_TRUE(calls.empty());
}

// The type and status of each row show whole beside the name where the row
// has room, in both languages at 100 and 150 %; where it has too little the
// name keeps up to a third of it.
TEST_F(Hub, TypeAndStatusShowWholeBesideTheNameInBothLanguagesAtBothScales) {
    const std::vector<HubItem> usual = {{L"area-1", L"Arbeit", L"items", false, false},
                                        {L"area-2", L"Uhr", L"clock", true, false},
                                        {L"area-3", L"Zeitung", L"rss", false, false},
                                        {L"area-4", L"Termine", L"agenda", false, false},
                                        {L"area-5", L"Notizblock", L"notes", false, false}};
    // Two more rows with longer type or status texts, for the case in which the columns cannot all
    // show their text whole.
    std::vector<HubItem> longest = usual;
    longest.push_back({L"area-6", L"Vom Desktop", L"unsorted", false, true});
    longest.push_back({L"area-7", L"Ablage", L"mirror", false, false});
    for (const wchar_t* language : {L"de", L"en"})
        for (UINT dpi : {96u, 144u})
            for (const bool roomy : {true, false}) {
                const std::string where =
                    " (" + std::string(language, language + 2) + ", " + std::to_string(dpi) + " dpi)";
                // Language and scale are set for one pass each, and both have to be in place
                // before RunHub creates the dialog from its template.
                korvtest::UiLanguage speaking(language);
                korvtest::DialogScale scale(dpi);
                areas = roomy ? usual : longest;
                RunHub([&](HWND dialog) {
                    HWND list = List(dialog);
                    RECT client{};
                    GetClientRect(list, &client);
                    const int row = static_cast<int>(client.right) - GetSystemMetrics(SM_CXVSCROLL);
                    // The list reports the width of the bare text, so the padding of a cell is
                    // added here. It grows with the scale: 16 becomes 24 at 144 dpi.
                    const int margins = fw::ScaleForDpi(16, fw::DpiOf(list));
                    const auto need = [&](const std::wstring& text) {
                        return margins + static_cast<int>(SendMessageW(list, LVM_GETSTRINGWIDTHW, 0,
                                                                       reinterpret_cast<LPARAM>(text.c_str())));
                    };
                    int names = 0;
                    for (int i = 0; i < ListRows(list); ++i) {
                        names = std::max(names, need(ListCell(list, i, 0)));
                        // In the tight case type and status may be cut off, so there only the name
                        // column and the total width are checked.
                        if (!roomy) continue;
                        EXPECT_LE(need(ListCell(list, i, 1)), korvtest::ListColumnWidth(list, 1)) << i << where;
                        EXPECT_LE(need(ListCell(list, i, 2)), korvtest::ListColumnWidth(list, 2)) << i << where;
                    }
                    // The name column needs the width of its longest name or a third of the row,
                    // whichever is less. In a row of 300 with a widest name of 140 it must have at
                    // least 100, and with a widest name of 80 it must have 80.
                    EXPECT_GE(korvtest::ListColumnWidth(list, 0), std::min(names, row / 3)) << where;
                    EXPECT_EQ(korvtest::ListColumnWidth(list, 0) + korvtest::ListColumnWidth(list, 1) +
                                  korvtest::ListColumnWidth(list, 2),
                              row)
                        << "no wider than the list" << where;
                    Click(dialog, IDCANCEL);
                });
            }
}

TEST_F(Hub, TheFilterMatchesTitleTypeAndStatusWithoutRegardToCase) {
    // Its title starts with the same letters as the German status of a hidden area, so one filter
    // has to match through two different columns.
    areas.push_back({L"area-5", L"Ausgaben", L"items", false, false});
    struct Case {
        const wchar_t* filter;
        std::vector<std::wstring> titles;
    };
    // The filter looks at the texts as shown: "außer" finds only "Uhr", although "Altes Zeug" is
    // off screen too, because that row shows its hidden status.
    const Case cases[] = {
        // The first letters of "Ausgeblendet": the hidden area, and the one whose title holds them.
        {L"ausg", {L"Altes Zeug", L"Ausgaben"}},
        {L"AUSG", {L"Altes Zeug", L"Ausgaben"}},
        {L"uhr", {L"Uhr"}},
        {L"außer", {L"Uhr"}},                                             // "Außerhalb des Bildschirms"
        {L"ordner", {L"Arbeit", L"Altes Zeug", L"Wetter", L"Ausgaben"}},  // "Dateien und Ordner"
        {L"sichtbar", {L"Arbeit", L"Wetter", L"Ausgaben"}},
        {L"gibt es nicht", {}},
        {L"", {L"Arbeit", L"Uhr", L"Altes Zeug", L"Wetter", L"Ausgaben"}},
    };
    RunHub([&](HWND dialog) {
        // The filters follow one another in the same dialog, so each must start from all areas and
        // not from the rows the previous one left. The empty filter at the end brings all of them
        // back in their order.
        for (const Case& c : cases) {
            Type(dialog, korv::kHubFilterId, c.filter);
            EXPECT_EQ(ListColumn(List(dialog), 0), c.titles) << c.filter;
        }
        // With no row left there is no selected area either, so the row buttons have to be
        // disabled.
        Type(dialog, korv::kHubFilterId, L"gibt es nicht");
        for (int id : kRowButtons)
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        Click(dialog, IDCANCEL);
    });
}

TEST_F(Hub, RowButtonsFollowTheSelectedArea) {
    RunHub([&](HWND dialog) {
        HWND list = List(dialog);
        // A hidden area can be shown or deleted, but not hidden again or moved.
        SelectListRows(list, {2});  // hidden
        EXPECT_TRUE(Enabled(dialog, korv::kHubShowId));
        EXPECT_TRUE(Enabled(dialog, korv::kHubDeleteId));
        EXPECT_FALSE(Enabled(dialog, korv::kHubHideId));
        EXPECT_FALSE(Enabled(dialog, korv::kHubBringToPointerId));
        EXPECT_FALSE(Enabled(dialog, korv::kHubResetPositionId));
        SelectListRows(list, {});
        for (int id : kRowButtons)
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        Click(dialog, IDCANCEL);
    });
    // The hub must also open with no areas at all, where there is no first row to select.
    areas.clear();
    RunHub([&](HWND dialog) {
        EXPECT_EQ(ListRows(List(dialog)), 0);
        for (int id : kRowButtons)
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        Click(dialog, IDCANCEL);
    });
}

TEST_F(Hub, EachRowButtonCallsItsCallbackWithTheSelectedAreaAndRefreshes) {
    RunHub([&](HWND dialog) {
        HWND list = List(dialog);
        SelectListRows(list, {1});
        Click(dialog, korv::kHubBringToPointerId);
        Click(dialog, korv::kHubResetPositionId);
        // Taken after the two move buttons, so the count covers the hide button alone: one click
        // reads the areas exactly once.
        const int before = listCalls;
        Click(dialog, korv::kHubHideId);
        EXPECT_EQ(listCalls, before + 1);
        // Hidden now: the same row stays selected, without its hide and move buttons.
        EXPECT_EQ(SelectedListRows(list), (std::vector<int>{1}));
        EXPECT_EQ(ListCell(list, 1, 2), korv::Tr(559));
        EXPECT_FALSE(Enabled(dialog, korv::kHubHideId));
        EXPECT_FALSE(Enabled(dialog, korv::kHubBringToPointerId));
        EXPECT_FALSE(Enabled(dialog, korv::kHubResetPositionId));
        Click(dialog, korv::kHubShowId);
        // Showing clears only the hidden flag, so the status returns to off screen, which had been
        // covered by it.
        EXPECT_EQ(ListCell(list, 1, 2), korv::Tr(558));
        korvtest::DoubleClickListRow(list, 1);
        SelectListRows(list, {3});
        korvtest::DoubleClickListRow(list, 3);
        // A double click that hits no row must not fall back on the selected one. The list of
        // calls below has no second "show area-4".
        korvtest::DoubleClickListRow(list, -1);  // beside the rows
        Click(dialog, IDCANCEL);
    });
    // The second "show area-2" comes from the double click, which does the same as the show
    // button.
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"pointer area-2", L"reset area-2", L"hide area-2", L"show area-2",
                                                L"show area-2", L"show area-4"}));
}

TEST_F(Hub, DeleteRefreshesOnlyWhenTheAreaWentAndThenSelectsTheFirstRow) {
    RunHub([&](HWND dialog) {
        HWND list = List(dialog);
        SelectListRows(list, {2});
        deleteSucceeds = false;
        int before = listCalls;
        Click(dialog, korv::kHubDeleteId);
        // After a refused deletion the list is not read again and the selection stays, so the next
        // click aims at area-3 once more, as the two equal calls at the end show.
        EXPECT_EQ(listCalls, before);
        deleteSucceeds = true;
        Click(dialog, korv::kHubDeleteId);
        EXPECT_EQ(listCalls, before + 1);
        EXPECT_EQ(ListColumn(list, 0), (std::vector<std::wstring>{L"Arbeit", L"Uhr", L"Wetter"}));
        // The selected area no longer exists, so the selection goes to the first row and not to
        // the neighbour that moved up.
        EXPECT_EQ(SelectedListRows(list), (std::vector<int>{0}));
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"delete area-3", L"delete area-3"}));
}

TEST_F(Hub, RefreshListWhileOpenReadsTheAreasAgainAndKeepsTheSelectedOne) {
    // Filled in by RunHub before the dialog opens. The function below captures it by reference and
    // so sees the hub, not the null pointer.
    CHubDlg* hub = nullptr;
    RunHub(
        [&](HWND dialog) {
            HWND list = List(dialog);
            SelectListRows(list, {3});
            areas.insert(areas.begin(), HubItem{L"area-0", L"Neu", L"notes", false, false});
            // After the insertion index 3 is "Altes Zeug". With the hidden flag gone its
            // off-screen status has to appear, which shows that the refresh also updates existing
            // rows.
            areas[3].hidden = false;
            hub->RefreshList();
            EXPECT_EQ(ListColumn(list, 0),
                      (std::vector<std::wstring>{L"Neu", L"Arbeit", L"Uhr", L"Altes Zeug", L"Wetter"}));
            EXPECT_EQ(ListCell(list, 3, 2), korv::Tr(558));
            EXPECT_EQ(SelectedListRows(list), (std::vector<int>{4})) << "Wetter, now one row further down";
            // Guards the index 4 on the next line. Rows() must match the list on screen in order
            // as well as in number.
            ASSERT_EQ(hub->Rows().size(), 5u);
            EXPECT_EQ(hub->Rows()[4].id, L"area-4");
            Click(dialog, IDCANCEL);
        },
        &hub);
}

TEST_F(Hub, KindButtonsEndTheHubWithTheirKindAndThereIsNoSystemInfoButton) {
    // Stops before the last kind, which has no button in the hub. The ids of the kind buttons
    // follow each other in the order of the kinds.
    for (int i = 0; i < korv::kKindCount - 1; ++i) {
        const int id = korv::kKindButtonFirstId + i;
        std::wstring caption;
        const INT_PTR result = RunHub([&](HWND dialog) {
            // Read before the click, because the click ends the dialog and the button with it.
            caption = ItemTextOf(dialog, id);
            Click(dialog, id);
        });
        EXPECT_EQ(result, IDOK) << id;
        EXPECT_EQ(kind, korv::KindKey(i));
        EXPECT_EQ(caption, korv::KindDisplayName(korv::KindKey(i)));
        EXPECT_FALSE(settings);
    }
    RunHub([&](HWND dialog) {
        EXPECT_EQ(GetDlgItem(dialog, korv::kKindButtonLastId), nullptr);
        EXPECT_EQ(ItemTextOf(dialog, 1462), korv::Tr(183));
        EXPECT_EQ(ItemTextOf(dialog, 1464), korv::Tr(185));
        Click(dialog, IDCANCEL);
    });
    // The loop left the last clicked kind in the fixture, so this shows that a cancelled run
    // reports none.
    EXPECT_TRUE(kind.empty());
}

TEST_F(Hub, SettingsAndTheDisplayMenuEndTheHubWithWhatTheCallerRunsNext) {
    // Settings ends the hub with the same code as closing it. A caller has to look at
    // SettingsRequested() to tell them apart.
    EXPECT_EQ(RunHub([&](HWND dialog) { Click(dialog, korv::kHubSettingsId); }), IDCANCEL);
    EXPECT_TRUE(settings);
    EXPECT_TRUE(kind.empty());
    EXPECT_EQ(more, 0u);

    menuCommand = 0;
    bool stillOpen = false;
    RunHub([&](HWND dialog) {
        Click(dialog, korv::kHubMoreId);
        // Noted while the dialog can still be looked at. The second click, with a command chosen,
        // ends it.
        stillOpen = IsWindow(dialog) && IsWindowVisible(dialog);
        menuCommand = 1030;
        Click(dialog, korv::kHubMoreId);
    });
    EXPECT_TRUE(stillOpen) << "a menu closed without a choice leaves the hub open";
    EXPECT_EQ(more, 1030u);
    EXPECT_FALSE(settings);
    // Both clicks gave the menu a window as anchor, or the entries would read "menu without
    // anchor".
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"menu", L"menu"}));

    // A plain cancel after the run with a menu choice: neither the settings request nor the
    // command may carry over.
    EXPECT_EQ(RunHub([&](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDCANCEL, 0); }), IDCANCEL);
    EXPECT_FALSE(settings);
    EXPECT_EQ(more, 0u);
}

TEST_F(Hub, ButtonsWithoutTheirCallbackDoNothing) {
    const INT_PTR result = RunHub(
        [&](HWND dialog) {
            // "Uhr" is off screen but not hidden, a state in which its move and hide buttons are
            // enabled, so the clicks reach buttons that have no callback behind them.
            SelectListRows(List(dialog), {1});
            for (int id : {korv::kHubBringToPointerId, korv::kHubResetPositionId, korv::kHubHideId, korv::kHubMoreId})
                Click(dialog, id);
            EXPECT_TRUE(IsWindow(dialog));
            Click(dialog, IDCANCEL);
        },
        nullptr, false);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(more, 0u);
}

}  // namespace

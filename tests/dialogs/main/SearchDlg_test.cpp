// The search: what a query shows (a table of typed terms over a fixed list),
// and the dialog from its template with the user played through the dialog
// seam: the list, the count line, the buttons, Open, Show area and Open folder.
#include "dialogs/main/SearchDlg.h"

#include "core/ShellOpen.h"
#include "core/Popups.h"
#include "core/Texts.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "fw/ShellIcon.h"
#include "support/DialogDriver.h"
#include "support/LogScope.h"
#include "support/MessagePump.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using korv::CSearchDlg;
using korv::NoteOpenRequest;
using korv::SearchItem;
using korv::SearchResults;
using korvtest::Click;
using korvtest::Enabled;
using korvtest::ItemTextOf;
using korvtest::ListCell;
using korvtest::ListColumn;
using korvtest::ListRows;
using korvtest::SelectListRows;
using korvtest::Type;

// The default area id is not empty, so a row made with two arguments counts as having an area;
// tests that need a row without one pass L"" as the last argument. The two trailing empty strings
// are the note id and the excerpt, which only NoteRow fills.
SearchItem Item(std::wstring name, std::wstring path, std::wstring area = L"Start \u203A Arbeit",
                std::wstring areaId = L"area-1") {
    return SearchItem{std::move(name), std::move(path), std::move(area), std::move(areaId), L"", L""};
}

// The path is built from noteId before noteId is moved from further down. That is sound only
// because the elements of a braced list are evaluated from left to right, so keep the braces and
// this order.
SearchItem NoteRow(std::wstring title, std::wstring noteId, std::wstring excerpt) {
    return SearchItem{std::move(title),        L"C:\\data\\Notes\\area-9\\" + noteId + L".md",
                      L"Start \u203A Notizen", L"area-9",
                      std::move(noteId),       std::move(excerpt)};
}

// The tests address these items by row number, so the order matters. Rows 0, 1 and 4 lie under
// C:\Docs and carry "area-1"; rows 2 and 3 have an area text but an empty area id. Adding or
// moving an item shifts the expected rows and counts in many tests below.
std::vector<SearchItem> SampleItems() {
    return {
        Item(L"Steuererklärung 2023", L"C:\\Docs\\Steuer\\erklaerung.pdf"),
        Item(L"Café Rechnung", L"C:\\Docs\\cafe.xlsx"),
        Item(L"Editor", L"C:\\Users\\me\\Desktop\\Editor.lnk", L"Desktop", L""),
        Item(L"Urlaub", L"D:\\Bilder\\Urlaub", L"Privat \u203A Fotos", L""),
        Item(L"Notizen", L"C:\\Docs\\notizen.txt"),
    };
}

// Collects only the rows on show, so beyond the display limit this list is shorter than Matches().
std::vector<std::wstring> NamesShown(const SearchResults& results) {
    std::vector<std::wstring> names;
    for (size_t r = 0; r < results.ShownCount(); ++r)
        names.push_back(results.Shown(r).name);
    return names;
}

TEST(SearchResults, TypedTermsMatchNamePathAndAreaInAnyOrderAndCaseWithAccentsFolded) {
    struct Case {
        const wchar_t* query;
        std::vector<std::wstring> names;
    };
    // Every term has to be found in the same item: "steuer" and "cafe" each match one item, yet
    // "steuer cafe" matches none. The terms may come from different fields, and a query of blanks
    // alone behaves like an empty one. The arrow between area names can be searched for like a
    // word.
    const Case cases[] = {
        {L"", {L"Steuererklärung 2023", L"Café Rechnung", L"Editor", L"Urlaub", L"Notizen"}},
        {L"   ", {L"Steuererklärung 2023", L"Café Rechnung", L"Editor", L"Urlaub", L"Notizen"}},
        {L"steuer", {L"Steuererklärung 2023"}},
        {L"2023 STEUER", {L"Steuererklärung 2023"}},
        {L"erklarung", {L"Steuererklärung 2023"}},  // the accent folded in the name
        {L"CAFÉ", {L"Café Rechnung"}},
        {L"cafe rechnung", {L"Café Rechnung"}},
        {L"docs", {L"Steuererklärung 2023", L"Café Rechnung", L"Notizen"}},  // the path
        {L"fotos", {L"Urlaub"}},                                             // the area text
        {L"privat \u203A", {L"Urlaub"}},
        {L"desktop editor", {L"Editor"}},
        {L"steuer cafe", {}},
        {L"nirgends", {}},
    };
    SearchResults results(SampleItems());
    for (const Case& c : cases) {
        // The empty second argument means there is no source of notes, so the matches are items
        // alone. With five items the display limit is out of reach, which is why Matches() has to
        // equal the number of names shown.
        results.Search(c.query, {});
        EXPECT_EQ(NamesShown(results), c.names) << c.query;
        EXPECT_EQ(results.Matches(), c.names.size()) << c.query;
    }
}

TEST(SearchResults, NotesFollowTheItemsAndCountBeyondTheFiveHundredShown) {
    std::vector<SearchItem> items;
    // 520 matching items are more than the 500 rows shown, so they fill the list before any note
    // gets a turn.
    for (int i = 0; i < 520; ++i)
        items.push_back(Item(L"Bericht " + std::to_wstring(i), L"C:\\Berichte\\" + std::to_wstring(i) + L".docx"));
    items.push_back(Item(L"Anderes", L"C:\\anderes.txt"));
    SearchResults results(std::move(items));
    std::vector<std::wstring> asked;
    // Stands in for the note search and records each query it is given. It returns the same ten
    // hits whatever the query is. "Notiz 0" contains neither "Bericht" nor "anderes", so the
    // counts below also show that the hits are taken as they come and are not filtered a second
    // time.
    const korv::SearchMoreResults notes = [&](const std::wstring& query) {
        asked.push_back(query);
        std::vector<SearchItem> hits;
        for (int i = 0; i < 10; ++i)
            hits.push_back(NoteRow(L"Notiz " + std::to_wstring(i), L"note" + std::to_wstring(i), L"…"));
        return hits;
    };

    results.Search(L"Bericht", notes);
    // 520 items and 10 notes make 530 matches: the notes are counted although none of them is
    // shown.
    EXPECT_EQ(results.Matches(), 530u);
    ASSERT_EQ(results.ShownCount(), 500u);
    for (size_t r = 0; r < results.ShownCount(); ++r)
        EXPECT_TRUE(results.IsItemRow(r)) << "no note makes it into a full list";
    EXPECT_EQ(asked, (std::vector<std::wstring>{L"Bericht"})) << "the query as typed";

    results.Search(L"anderes", notes);
    // One item and ten notes: the item takes row 0 and the notes rows 1 to 10, in the order they
    // were returned.
    ASSERT_EQ(results.ShownCount(), 11u);
    EXPECT_EQ(results.Shown(0).name, L"Anderes");
    EXPECT_EQ(results.Shown(1).name, L"Notiz 0");
    EXPECT_EQ(results.Shown(10).name, L"Notiz 9");
    EXPECT_FALSE(results.IsItemRow(1));

    // The two searches above have left their queries here; without clearing, the check for an
    // empty list would fail.
    asked.clear();
    results.Search(L"", notes);
    EXPECT_TRUE(asked.empty()) << "an empty query asks for no notes";
    // All 520 reports and the one other item, with no notes added.
    EXPECT_EQ(results.Matches(), 521u);
    EXPECT_EQ(results.ShownCount(), 500u);
}

// The dialog run with `act` as the user.
struct Outcome {
    // A value that is neither IDOK nor IDCANCEL, so a result that was never set cannot pass for
    // either of them.
    INT_PTR result = -1;
    std::vector<NoteOpenRequest> notes;
};

// Runs the dialog from opening to close and returns what is left afterwards. The seam has to exist
// before Run(), since that is where `act` is called with the dialog's window. `act` also has to
// bring about the close, by a click, a double click or a posted key. Window contents must be read
// inside `act`; the note requests are read from the dialog object after Run() has returned.
Outcome RunDialog(std::vector<SearchItem> items, const std::function<void(HWND)>& act,
                  korv::SearchShowArea showArea = {}, korv::SearchMoreResults more = {}) {
    fw::DialogSeam::Handlers answer;
    answer.modal = act;
    fw::DialogSeam seam(answer);
    CSearchDlg dialog(std::move(items), std::move(showArea), nullptr, std::move(more));
    Outcome run;
    run.result = dialog.Run();
    run.notes = dialog.NoteOpenRequests();
    return run;
}

HWND List(HWND dialog) { return GetDlgItem(dialog, korv::kSearchListId); }

// Name and path carry the same number: item 12 is "Datei 12" at C:\Ablage\f12.txt. A test can
// therefore tell from a path which row it belongs to.
std::vector<SearchItem> ManyFiles(int count) {
    std::vector<SearchItem> items;
    for (int i = 0; i < count; ++i)
        items.push_back(Item(L"Datei " + std::to_wstring(i), L"C:\\Ablage\\f" + std::to_wstring(i) + L".txt"));
    return items;
}

// Icon 3 for every path, each asked for path noted.
fw::SystemIconIndexSeam IconThreeFor(std::vector<std::wstring>& looked) {
    // The vector is captured by reference, so the caller has to declare it before the seam and
    // keep it alive as long as the seam is in place.
    return fw::SystemIconIndexSeam([&looked](const std::wstring& path) {
        looked.push_back(path);
        return 3;
    });
}

class SearchDialog : public ::testing::Test {
protected:
    // The expected texts are fetched with Tr() while the test runs, so they follow this language
    // too. TearDown sets German again for the tests that come after.
    void SetUp() override { korv::SetUiLanguage(L"en"); }
    void TearDown() override { korv::SetUiLanguage(L"de"); }

    // Every shell open the dialog asks for; paths in `failing` fail.
    std::vector<korv::ShellOpenRequest> opened;
    // Filled by a test before it opens anything. It is declared ahead of the seam, as is `opened`,
    // because the seam's function uses both.
    std::set<std::wstring> failing;
    korv::ShellOpenSeam shell{[this](const korv::ShellOpenRequest& r) {
        // Noted before the outcome is decided, so `opened` holds the failed attempts as well.
        opened.push_back(r);
        if (!failing.count(r.path)) return true;
        // The dialog turns the last error into the reason shown to the user, so nothing may come
        // between this call and the return that could overwrite it.
        SetLastError(ERROR_NO_ASSOCIATION);
        return false;
    }};
    // Keeps icon lookups away from the system in tests that do not look at icons. The icon tests
    // put a seam of their own over this one; as a local variable it goes away before this member
    // does.
    fw::SystemIconIndexSeam icons{[](const std::wstring&) { return -1; }};
};

TEST_F(SearchDialog, OpensWithEveryRowTheTextsAndTheFocusInTheQuery) {
    bool focused = false;
    std::vector<std::wstring> locations;
    const Outcome run = RunDialog(SampleItems(), [&](HWND dialog) {
        // Both sides use the same text table, so these lines check that each control gets the
        // right text number, not how the text is worded.
        EXPECT_EQ(korvtest::TextOf(dialog), korv::Tr(299));
        EXPECT_EQ(ItemTextOf(dialog, korv::kSearchQueryLabelId), korv::Tr(300));
        EXPECT_EQ(ItemTextOf(dialog, IDOK), korv::Tr(301));
        EXPECT_EQ(ItemTextOf(dialog, korv::kSearchShowAreaId), korv::Tr(302));
        EXPECT_EQ(ItemTextOf(dialog, korv::kSearchOpenFolderId), korv::Tr(303));
        EXPECT_EQ(ItemTextOf(dialog, IDCANCEL), korv::Tr(199));
        EXPECT_EQ(ItemTextOf(dialog, korv::kSearchCountId), fw::FormatText(korv::Tr(306), {5}));
        // Noted while the dialog is up, since the window is gone once Run() has returned.
        focused = GetFocus() == GetDlgItem(dialog, korv::kSearchQueryId);
        HWND list = List(dialog);
        EXPECT_EQ(ListCell(list, 0, 0), L"Steuererklärung 2023");
        EXPECT_EQ(ListCell(list, 3, 1), L"Privat \u203A Fotos");
        locations = ListColumn(list, 2);
        EXPECT_EQ(korvtest::SelectedListRows(list), (std::vector<int>{0}));

        RECT client{};
        GetClientRect(list, &client);
        // The width of a vertical scroll bar is taken off first, then the rest is split 36, 24 and
        // 40 percent. Each product is divided as an integer: a width of 500 gives 180, 120 and
        // 200, while 333 gives 119, 79 and 133 and leaves 2 pixels over. The expectation has to
        // round the same way as the dialog.
        const int w = client.right - GetSystemMetrics(SM_CXVSCROLL);
        EXPECT_EQ(korvtest::ListColumnWidth(list, 0), w * 36 / 100);
        EXPECT_EQ(korvtest::ListColumnWidth(list, 1), w * 24 / 100);
        EXPECT_EQ(korvtest::ListColumnWidth(list, 2), w * 40 / 100);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(run.result, IDCANCEL);
    EXPECT_TRUE(focused);
    EXPECT_EQ(locations[0], L"C:\\Docs\\Steuer\\erklaerung.pdf") << "the path when there is no location";
    EXPECT_TRUE(opened.empty());
}

TEST_F(SearchDialog, TypingRefillsTheListSelectsTheFirstRowAndCountsTheMatches) {
    std::vector<SearchItem> items;
    // 501 files, one more than the list shows, so that "datei" alone already goes over the limit.
    // The item added after them brings the total to 502.
    for (int i = 0; i < 501; ++i)
        items.push_back(Item(L"Datei " + std::to_wstring(i), L"C:\\Ablage\\f" + std::to_wstring(i) + L".txt"));
    items.push_back(Item(L"Übersicht Café", L"C:\\Ablage\\uebersicht.txt", L"Desktop", L""));
    struct Case {
        const wchar_t* query;
        int rows;
        std::wstring count;
        std::wstring first;
    };
    // The number in brackets appears only when there are more matches than rows. "f500" is found
    // in one path only, as the name reads "Datei 500". "ablage  f12" has a double blank and finds
    // f12 and f120 to f129, which makes 11 rows with "Datei 12" first.
    const Case cases[] = {
        {L"", 500, fw::FormatText(korv::Tr(306), {502}) + L" (500)", L"Datei 0"},
        {L"datei", 500, fw::FormatText(korv::Tr(306), {501}) + L" (500)", L"Datei 0"},
        {L"f500", 1, fw::FormatText(korv::Tr(306), {1}), L"Datei 500"},
        {L"ablage  f12", 11, fw::FormatText(korv::Tr(306), {11}), L"Datei 12"},
        {L"ubersicht cafe", 1, fw::FormatText(korv::Tr(306), {1}), L"Übersicht Café"},
        {L"nichts da", 0, fw::FormatText(korv::Tr(306), {0}), L""},
    };
    RunDialog(std::move(items), [&](HWND dialog) {
        // All cases run in one dialog, so each starts from the list and buttons the one before it
        // left behind.
        for (const Case& c : cases) {
            Type(dialog, korv::kSearchQueryId, c.query);
            HWND list = List(dialog);
            EXPECT_EQ(ListRows(list), c.rows) << c.query;
            EXPECT_EQ(ItemTextOf(dialog, korv::kSearchCountId), c.count) << c.query;
            EXPECT_EQ(ListCell(list, 0, 0), c.first) << c.query;
            // Selection, Open and Open folder all depend on whether there is a row: with none,
            // nothing is selected and both buttons are off.
            const bool any = c.rows > 0;
            EXPECT_EQ(korvtest::SelectedListRows(list), any ? std::vector<int>{0} : std::vector<int>{}) << c.query;
            EXPECT_EQ(Enabled(dialog, IDOK), any) << c.query;
            EXPECT_EQ(Enabled(dialog, korv::kSearchOpenFolderId), any) << c.query;
        }
        Click(dialog, IDCANCEL);
    });
}

TEST_F(SearchDialog, ShowAreaIsThereOnlyForRowsWithAnArea) {
    std::vector<std::wstring> shown;
    RunDialog(
        SampleItems(),
        [&](HWND dialog) {
            HWND list = List(dialog);
            struct Case {
                int row;
                bool enabled;
            };
            // Rows 2 and 3 do show an area text, but their area id is empty. The button goes by
            // the id, not by the text.
            for (const Case& c : {Case{0, true}, Case{2, false}, Case{3, false}, Case{4, true}}) {
                SelectListRows(list, {c.row});
                EXPECT_EQ(Enabled(dialog, korv::kSearchShowAreaId), c.enabled) << c.row;
                // Clicked for the disabled rows too. Four clicks lead to only two ids in `shown`,
                // so a click on the disabled button has no effect.
                Click(dialog, korv::kSearchShowAreaId);
            }
            // Without a selection Open is off as well, although the list still has rows.
            SelectListRows(list, {});
            EXPECT_FALSE(Enabled(dialog, korv::kSearchShowAreaId));
            EXPECT_FALSE(Enabled(dialog, IDOK));
            EXPECT_TRUE(IsWindow(dialog)) << "Show area leaves the dialog open";
            Click(dialog, IDCANCEL);
        },
        [&](const std::wstring& id) { shown.push_back(id); });
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"area-1", L"area-1"}));
}

TEST_F(SearchDialog, OpenOpensEverySelectedFileHandsNotesBackAndSkipsAFailureAfterReportingIt) {
    korvtest::LogScope log;
    failing = {L"C:\\Docs\\cafe.xlsx"};
    const auto notes = [](const std::wstring&) {
        return std::vector<SearchItem>{NoteRow(L"Steuern planen", L"aaaaaaaaaaa1", L"… Steuer bis Mai")};
    };
    const Outcome run = RunDialog(
        SampleItems(),
        [&](HWND dialog) {
            // "c" is found in every path on drive C, which leaves out only "Urlaub" on drive D.
            // The rows are then 0 Steuererklärung, 1 Café, 2 Editor, 3 Notizen and 4 the note.
            Type(dialog, korv::kSearchQueryId, L"c");
            HWND list = List(dialog);
            ASSERT_EQ(ListRows(list), 5);  // four items, then the note
            EXPECT_EQ(ListCell(list, 4, 0), L"Steuern planen");
            EXPECT_EQ(ListCell(list, 4, 2), L"… Steuer bis Mai") << "the excerpt instead of the path";
            SelectListRows(list, {0, 1, 4});
            Click(dialog, IDOK);
        },
        {}, notes);
    // The dialog closes with IDOK even though one of the files could not be opened.
    EXPECT_EQ(run.result, IDOK);
    // The two files, the failed one included. The note is not passed to the shell.
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].path, L"C:\\Docs\\Steuer\\erklaerung.pdf");
    EXPECT_EQ(opened[0].verb, L"open");
    EXPECT_EQ(opened[1].path, L"C:\\Docs\\cafe.xlsx");
    // A note goes back to the caller as area id, note id and the query that found it.
    EXPECT_EQ(run.notes, (std::vector<NoteOpenRequest>{{L"area-9", L"aaaaaaaaaaa1", L"c"}}));
    // The log text is German although the fixture runs the dialog in English; only the message to
    // the user below goes through Tr().
    EXPECT_EQ(log.Count(L"Öffnen fehlgeschlagen: C:\\Docs\\cafe.xlsx"), 1);
    EXPECT_EQ(korv::ToastText(), fw::FormatText(korv::Tr(986), {L"Café Rechnung", korv::Tr(1003)}))
        << "and the user reads why";
    // The message outlives the dialog, so it has to be closed here or it would still be there for
    // the next test.
    korv::CloseToast();
}

TEST_F(SearchDialog, EnterOpensTheFirstResultAndDoesNothingWithoutOne) {
    const Outcome none = RunDialog(SampleItems(), [&](HWND dialog) {
        Type(dialog, korv::kSearchQueryId, L"nirgends");
        // Sent straight to the dialog, because with no rows the Open button is disabled and a
        // click on it would not get this far.
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(IsWindow(dialog));
        // IsWindow alone is not enough: EndDialog hides the window at once, but the window is
        // destroyed only after control returns to the dialog's loop. Still being visible shows
        // that the command did not end the dialog.
        EXPECT_NE(GetWindowLongPtrW(dialog, GWL_STYLE) & WS_VISIBLE, 0);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(none.result, IDCANCEL);
    EXPECT_TRUE(opened.empty());

    const Outcome first = RunDialog(SampleItems(), [&](HWND dialog) {
        Type(dialog, korv::kSearchQueryId, L"urlaub");
        HWND edit = GetDlgItem(dialog, korv::kSearchQueryId);
        // The key is posted to the edit field because it is the dialog's message loop that turns
        // Return into IDOK. A sent message would go directly to the field and bypass that step. No
        // Cancel follows, since Enter itself has to close the dialog.
        SetFocus(edit);
        // Left to the dialog's own loop once this returns.
        PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
        PostMessageW(edit, WM_KEYUP, VK_RETURN, 0);
    });
    EXPECT_EQ(first.result, IDOK);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].path, L"D:\\Bilder\\Urlaub");
}

TEST_F(SearchDialog, ADoubleClickOnARowOpensIt) {
    const Outcome run = RunDialog(SampleItems(), [&](HWND dialog) {
        HWND list = List(dialog);
        // Row 2 is the item without an area id; it can be opened all the same.
        SelectListRows(list, {2});
        korvtest::DoubleClickListRow(list, 2);
    });
    EXPECT_EQ(run.result, IDOK);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].path, L"C:\\Users\\me\\Desktop\\Editor.lnk");
}

TEST_F(SearchDialog, OpenFolderShowsTheFirstSelectedItemInItsFolderAndStaysOpen) {
    const Outcome run = RunDialog(SampleItems(), [&](HWND dialog) {
        // Rows 3 and 4 are both selected, but a single request goes out, for row 3. It names the
        // item itself and not its parent folder, since the select verb marks the item inside its
        // folder.
        SelectListRows(List(dialog), {3, 4});
        Click(dialog, korv::kSearchOpenFolderId);
        EXPECT_TRUE(IsWindow(dialog));
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(run.result, IDCANCEL);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].verb, korv::kShellVerbSelect);
    EXPECT_EQ(opened[0].path, L"D:\\Bilder\\Urlaub");
}

TEST_F(SearchDialog, IconsAreLookedUpOnlyForRowsThatAreDrawnAndOnlyOnce) {
    std::vector<SearchItem> items = ManyFiles(400);
    std::vector<std::wstring> looked;
    fw::SystemIconIndexSeam seam = IconThreeFor(looked);
    size_t afterFirstPaint = 0;
    int image = -1;
    RunDialog(std::move(items), [&](HWND dialog) {
        HWND list = List(dialog);
        // UpdateWindow paints at once instead of waiting for the message loop, so the lookups of
        // the first drawing can be counted on the next line.
        UpdateWindow(list);
        afterFirstPaint = looked.size();
        // Marks the whole list for a second drawing. No messages are pumped in between, so any new
        // lookup would have to come from the drawing itself.
        InvalidateRect(list, nullptr, TRUE);
        UpdateWindow(list);
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = 0;
        SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        image = item.iImage;
        Click(dialog, IDCANCEL);
    });
    EXPECT_GT(afterFirstPaint, 0u);
    EXPECT_LT(afterFirstPaint, 400u);
    EXPECT_EQ(looked.size(), afterFirstPaint) << "a row's icon is asked for once";
    // The lookups start with the top row.
    EXPECT_EQ(looked.front(), L"C:\\Ablage\\f0.txt");
    EXPECT_EQ(image, 3);
}

// Rows and notes that come after the dialog opened join it: the query as typed
// runs again over them; notes that did not change leave the list alone.
TEST_F(SearchDialog, RowsAndNotesThatComeLaterJoinTheOpenDialog) {
    // Captured by reference in `more`, so giving it new contents later changes what the dialog
    // gets the next time it asks.
    std::vector<SearchItem> notes;
    int asked = 0;
    korv::SearchMoreResults more = [&](const std::wstring&) {
        ++asked;
        return notes;
    };
    fw::DialogSeam::Handlers answer;
    // The handler needs the dialog object, which is built only after the handler. It captures this
    // pointer by reference and reads it only during Run(), when it has been set.
    CSearchDlg* search = nullptr;
    answer.modal = [&](HWND dialog) {
        HWND list = List(dialog);
        EXPECT_EQ(ListRows(list), 0) << "no rows are ready yet";
        EXPECT_FALSE(Enabled(dialog, IDOK));
        // Typed before there is anything to search. JoinRows applies this query without another
        // keystroke: three of the five sample items lie under C:\Docs.
        Type(dialog, korv::kSearchQueryId, L"docs");
        EXPECT_EQ(ListRows(list), 0);

        search->JoinRows(korv::MakeSearchRowSet(SampleItems()));
        EXPECT_EQ(ListRows(list), 3) << "the typed query over the rows that came";
        EXPECT_EQ(ItemTextOf(dialog, korv::kSearchCountId), fw::FormatText(korv::Tr(306), {3}));
        EXPECT_TRUE(Enabled(dialog, IDOK));

        // Row 2 is chosen on purpose: a refill would put the selection back on row 0, so finding
        // it still on row 2 shows that the list was left alone.
        SelectListRows(list, {2});
        // The steps above may already have asked for notes, so only the increase is checked.
        const int before = asked;
        search->MoreResultsChanged();
        EXPECT_EQ(asked, before + 1);
        EXPECT_EQ(korvtest::SelectedListRows(list), (std::vector<int>{2})) << "nothing new: the list stays";

        // One note more than at the last request, so this time the list is filled again: three
        // items and the note, which lands in row 3.
        notes = {NoteRow(L"Docs im Büro", L"aaaaaaaaaaa1", L"… die Docs liegen")};
        search->MoreResultsChanged();
        EXPECT_EQ(ListRows(list), 4);
        EXPECT_EQ(ListCell(list, 3, 0), L"Docs im Büro");
        EXPECT_EQ(ItemTextOf(dialog, korv::kSearchCountId), fw::FormatText(korv::Tr(306), {4}));
        Click(dialog, IDCANCEL);
    };
    fw::DialogSeam seam(answer);
    // The empty pointer stands for rows that are not ready yet. RunDialog is of no use here, as it
    // keeps its dialog object to itself.
    CSearchDlg dialog(std::shared_ptr<const korv::SearchRowSet>(), {}, nullptr, more);
    search = &dialog;
    EXPECT_EQ(dialog.Run(), IDCANCEL);
}

// A keystroke whose rows in view show what they showed leaves the list as it
// is drawn (its selection on the first row included); one that changes them,
// or the number of rows, draws it again.
TEST_F(SearchDialog, TypingRedrawsTheListOnlyWhereTheRowsInViewChange) {
    struct Case {
        const wchar_t* query;
        bool redrawn;
    };
    // The order matters, as each case is compared with the one before. "datei" and "ablage" both
    // match all 40 files. "datei 1" finds 13 (1, 10 to 19, 21, 31), and the trailing blank changes
    // nothing. "datei 2" also finds 13 (2, 12, 20 to 29, 32), so there the rows differ while their
    // number stays the same. "nichts da" follows an already empty list.
    const Case cases[] = {
        {L"datei", false},  {L"ablage", false}, {L"datei 1", true},    {L"datei 1 ", false},
        {L"datei 2", true}, {L"nichts", true},  {L"nichts da", false}, {L"", true},
    };
    RunDialog(ManyFiles(40), [&](HWND dialog) {
        HWND list = List(dialog);
        for (const Case& c : cases) {
            // Paints whatever is still pending from the previous case, so that an update region
            // found after typing can only come from this keystroke.
            UpdateWindow(list);
            Type(dialog, korv::kSearchQueryId, c.query);
            EXPECT_EQ(GetUpdateRect(list, nullptr, FALSE) != FALSE, c.redrawn) << c.query;
            EXPECT_EQ(korvtest::SelectedListRows(list), ListRows(list) > 0 ? std::vector<int>{0} : std::vector<int>{})
                << c.query;
        }
        Click(dialog, IDCANCEL);
    });
}

// A keystroke's refill puts the selection on the first row without switching
// the buttons off and on again on the way.
TEST_F(SearchDialog, TypingLeavesEnabledButtonsAlone) {
    // Static because the hook below has to be a lambda without captures to serve as a plain
    // function pointer. As it outlives the test, it is cleared before use.
    static std::vector<std::pair<HWND, bool>> changes;
    changes.clear();
    // This kind of hook sees messages sent to windows of this thread before the windows do.
    // EnableWindow sends WM_ENABLE when the state changes, so switching a button off and straight
    // on again is recorded too, which a look at the final state would miss.
    const HHOOK hook = SetWindowsHookExW(
        WH_CALLWNDPROC,
        [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
            const auto* m = reinterpret_cast<const CWPSTRUCT*>(lp);
            // The structure is read only once `code` is known to be HC_ACTION, so the order of the
            // two conditions matters.
            if (code == HC_ACTION && m->message == WM_ENABLE) changes.emplace_back(m->hwnd, m->wParam != 0);
            return CallNextHookEx(nullptr, code, wp, lp);
        },
        nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    std::vector<std::pair<HWND, bool>> seen;
    RunDialog(SampleItems(), [&](HWND dialog) {
        // Drops the changes made while the dialog was opening; only those caused by typing count.
        changes.clear();
        // Each of these queries has at least one row, and its first row has an area id. No button
        // therefore has a reason to change, though the number of rows goes from four to one, then
        // three, then four.
        for (const wchar_t* query : {L"c", L"ca", L"caf", L"docs", L"c"})
            Type(dialog, korv::kSearchQueryId, query);
        // Copied before the next query, which finds nothing and is meant to switch the buttons
        // off.
        seen = changes;
        Type(dialog, korv::kSearchQueryId, L"nichts da");
        EXPECT_FALSE(Enabled(dialog, IDOK));
        Click(dialog, IDCANCEL);
    });
    UnhookWindowsHookEx(hook);
    EXPECT_TRUE(seen.empty()) << seen.size() << " changes of the buttons while every query had rows";
}

// The icons of the rows in view come a few at a time: the first drawing asks
// for some, the rest follow in later rounds until every row in view has one.
TEST_F(SearchDialog, IconsOfTheRowsInViewComeAFewAtATime) {
    std::vector<SearchItem> items = ManyFiles(400);
    std::vector<std::wstring> looked;
    fw::SystemIconIndexSeam seam = IconThreeFor(looked);
    size_t first = 0;
    int inView = 0;
    std::vector<int> images;
    RunDialog(std::move(items), [&](HWND dialog) {
        HWND list = List(dialog);
        // The number of rows that fit completely into the list.
        inView = static_cast<int>(SendMessageW(list, LVM_GETCOUNTPERPAGE, 0, 0));
        UpdateWindow(list);
        first = looked.size();
        // The later rounds need messages to be delivered, and the dialog's own loop stands still
        // while this function runs, so the test pumps them itself.
        korvtest::PumpUntil([&] { return looked.size() >= static_cast<size_t>(inView); });
        UpdateWindow(list);
        for (int row = 0; row < inView; ++row) {
            LVITEMW item{};
            item.mask = LVIF_IMAGE;
            item.iItem = row;
            SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            images.push_back(item.iImage);
        }
        Click(dialog, IDCANCEL);
    });
    // If the view held no more rows than one round covers, the first drawing would do them all and
    // the test would show nothing about later rounds.
    ASSERT_GT(inView, CSearchDlg::kIconsPerPass);
    EXPECT_EQ(first, static_cast<size_t>(CSearchDlg::kIconsPerPass));
    // At least, not exactly: a row only partly in view can be looked up as well.
    EXPECT_GE(looked.size(), static_cast<size_t>(inView));
    EXPECT_EQ(images, std::vector<int>(static_cast<size_t>(inView), 3));
}

}  // namespace

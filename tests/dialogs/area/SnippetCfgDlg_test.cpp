// The snippets page inside the real area dialog, the user played through the
// dialog, message-box and menu seams: opening, editing and storing, the list
// operations, the refusals of Apply, the preview, placeholders and tags.
#include "dialogs/area/SnippetCfgDlg.h"

#include "SnippetPageDriver.h"

#include "core/CivilDate.h"
#include "core/LocalZone.h"
#include "core/Texts.h"
#include "dialogs/area/AreaDlg.h"
#include "fw/ClockSeam.h"
#include "fw/PopupMenu.h"
#include "support/DialogDriver.h"
#include "support/TimeZones.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::AreaCfg;
using korv::Snippet;
using korvtest::Checked;
using korvtest::Click;
using korvtest::Enabled;
using korvtest::ItemTextOf;
using korvtest::ListColumn;
using korvtest::Shown;
using korvtest::Type;
using snippetpage::MenuEntry;
using snippetpage::SnippetPage;
using snippetpage::SnippetsArea;

// Lines starting with @ come before the title, the next line is the title, and the rest up to
// "---" is the text. The three snippets cover a favourite with a shortcut, an HTML one and a
// protected one; Briefe is used by the first and the last.
constexpr wchar_t kThree[] =
    L"@gruppe: Briefe\n@kuerzel: mfg\n@favorit\nGru\u00df\nMit freundlichen Gr\u00fc\u00dfen\n---\n"
    L"@gruppe: Arbeit\n@format: html\nFett\n<b>stark</b> und <i>schr\u00e4g</i>\n---\n"
    L"@gruppe: Briefe\n@geschuetzt\nPIN\n1234\n";

std::vector<std::wstring> Titles(const std::vector<Snippet>& snippets) {
    std::vector<std::wstring> titles;
    for (const Snippet& s : snippets)
        titles.push_back(s.title);
    return titles;
}

TEST_F(SnippetPage, OpensWithTheListTheFirstSnippetAndTheSettings) {
    AreaCfg record = SnippetsArea(kThree, L"type", 45);
    Run(record, [&](HWND dialog, HWND p) {
        EXPECT_TRUE(Shown(dialog, korv::kAreaTabsId));
        EXPECT_TRUE(IsWindowVisible(p));
        // The page has OK and Cancel buttons of its own. They are hidden here because the area
        // dialog's buttons decide for the page too.
        EXPECT_FALSE(Shown(p, IDOK));
        EXPECT_FALSE(Shown(p, IDCANCEL));
        EXPECT_EQ(ListColumn(List(p), 0), (std::vector<std::wstring>{L"\u2605 Gru\u00df", L"Fett", L"PIN"}));
        EXPECT_EQ(korvtest::SelectedListRows(List(p)), std::vector<int>{0});
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgTitleId), L"Gru\u00df");
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgGroupId), L"Briefe");
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgShortcutId), L"mfg");
        EXPECT_TRUE(Checked(p, korv::kSnippetCfgFavoriteId));
        EXPECT_FALSE(Checked(p, korv::kSnippetCfgHtmlId));
        // Each group is listed once, in the order in which the snippets first use it, so the
        // second Briefe adds no entry.
        EXPECT_EQ(Groups(p), (std::vector<std::wstring>{L"Briefe", L"Arbeit"}));
        EXPECT_EQ(ModeEntry(p), 2);
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgClearId), L"45");
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgPreviewId), L"Mit freundlichen Gr\u00fc\u00dfen");
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgListLabelId), L"Text snippets:");
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgFileId), L"File \u25be");
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgClearLabelId), L"Clear clipboard after (s):");
        // Row 0 has nothing above it, so Up is disabled here and Down further below on the last
        // row. The tag buttons follow the HTML box of the shown snippet and are disabled for plain
        // text.
        EXPECT_FALSE(Enabled(p, korv::kSnippetCfgUpId));
        EXPECT_TRUE(Enabled(p, korv::kSnippetCfgDownId));
        EXPECT_FALSE(Enabled(p, korv::kSnippetCfgBoldId));
        PickRow(p, 1);
        EXPECT_TRUE(Checked(p, korv::kSnippetCfgHtmlId));
        EXPECT_TRUE(Enabled(p, korv::kSnippetCfgBoldId));
        EXPECT_TRUE(Enabled(p, korv::kSnippetCfgUpId));
        // The preview of an HTML snippet shows the text without its tags. For the protected one a
        // fixed word appears in place of the text, though the snippet itself keeps it.
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgPreviewId), L"stark und schr\u00e4g");
        PickRow(p, 2);
        EXPECT_TRUE(Checked(p, korv::kSnippetCfgProtectedId));
        EXPECT_FALSE(Enabled(p, korv::kSnippetCfgDownId));
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgPreviewId), L"(protected)");
        Click(dialog, IDCANCEL);
    });
}

// An empty area: nothing to edit, and the file menu offers only the import.
TEST_F(SnippetPage, AnEmptyAreaOffersOnlyNewAndImport) {
    AreaCfg record = SnippetsArea(L"");
    Run(record, [&](HWND dialog, HWND p) {
        for (int id :
             {korv::kSnippetCfgTitleId, korv::kSnippetCfgGroupId, korv::kSnippetCfgShortcutId,
              korv::kSnippetCfgFavoriteId, korv::kSnippetCfgProtectedId, korv::kSnippetCfgTextId,
              korv::kSnippetCfgPlaceholderId, korv::kSnippetCfgDuplicateId, korv::kSnippetCfgDeleteId,
              korv::kSnippetCfgHtmlId, korv::kSnippetCfgKeywordsId, korv::kSnippetCfgUpId, korv::kSnippetCfgDownId,
              korv::kSnippetCfgBoldId, korv::kSnippetCfgItalicId, korv::kSnippetCfgUnderlineId})
            EXPECT_FALSE(Enabled(p, id)) << id;
        EXPECT_TRUE(Enabled(p, korv::kSnippetCfgNewId));
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgPreviewId), L"");
        const std::vector<MenuEntry> menu = FileMenu(p, 0);
        // Stops the test if the number of entries is wrong, as the lines below index both of them.
        // The export stays in the menu but greyed, since there is nothing to write.
        ASSERT_EQ(menu.size(), 2u);
        EXPECT_EQ(menu[0].text, L"Import \u2026");
        EXPECT_FALSE(menu[0].grayed);
        EXPECT_EQ(menu[1].text, L"Export all \u2026");
        EXPECT_TRUE(menu[1].grayed);
        // The placeholder menu does not open without a snippet.
        EXPECT_TRUE(PlaceholderMenu(p, 1).empty());
        Click(dialog, IDCANCEL);
    });
}

// One button press on a given list, with everything expected afterwards. The vectors for groups
// and shortcuts run parallel to the titles, and current is -1 if no snippet is left to select.
struct ListCase {
    const char* what;
    const wchar_t* text;
    int select;  // row picked first, -1 for none
    int button;  // pressed on the page
    std::vector<std::wstring> titles;
    int current;
    std::vector<std::wstring> groups;     // of the list afterwards
    std::vector<std::wstring> shortcuts;  // of the list afterwards
};

TEST_F(SnippetPage, ListOperations) {
    // Just A has a group, so the results show whether a new snippet took it over; the three
    // shortcuts show which snippet moved, was copied or went away.
    const wchar_t* abc = L"@gruppe: G\n@kuerzel: a\nA\nx\n---\n@kuerzel: b\nB\ny\n---\n@kuerzel: c\nC\nz\n";
    const std::vector<std::wstring> groups = {L"G", L"", L""};
    const std::vector<std::wstring> shortcuts = {L"a", L"b", L"c"};
    // New goes in below the current snippet and takes its group but no shortcut. Duplicate also
    // leaves the shortcut empty, since two equal ones would be refused on OK. Delete keeps the row
    // number, or steps back by one at the end of the list. Moving at either edge changes nothing.
    const ListCase cases[] = {
        {"new into an empty area", L"", -1, korv::kSnippetCfgNewId, {L"New snippet"}, 0, {L""}, {L""}},
        {"new below a grouped snippet",
         abc,
         0,
         korv::kSnippetCfgNewId,
         {L"A", L"New snippet", L"B", L"C"},
         1,
         {L"G", L"G", L"", L""},
         {L"a", L"", L"b", L"c"}},
        {"new below the last",
         abc,
         2,
         korv::kSnippetCfgNewId,
         {L"A", L"B", L"C", L"New snippet"},
         3,
         {L"G", L"", L"", L""},
         {L"a", L"b", L"c", L""}},
        {"duplicate empties the shortcut",
         abc,
         0,
         korv::kSnippetCfgDuplicateId,
         {L"A", L"A", L"B", L"C"},
         1,
         {L"G", L"G", L"", L""},
         {L"a", L"", L"b", L"c"}},
        {"delete the first", abc, 0, korv::kSnippetCfgDeleteId, {L"B", L"C"}, 0, {L"", L""}, {L"b", L"c"}},
        {"delete the last selects the new last",
         abc,
         2,
         korv::kSnippetCfgDeleteId,
         {L"A", L"B"},
         1,
         {L"G", L""},
         {L"a", L"b"}},
        {"delete the only one leaves no selection", L"A\nx\n", 0, korv::kSnippetCfgDeleteId, {}, -1, {}, {}},
        {"up at the top stays", abc, 0, korv::kSnippetCfgUpId, {L"A", L"B", L"C"}, 0, groups, shortcuts},
        {"up from the middle",
         abc,
         1,
         korv::kSnippetCfgUpId,
         {L"B", L"A", L"C"},
         0,
         {L"", L"G", L""},
         {L"b", L"a", L"c"}},
        {"down from the top",
         abc,
         0,
         korv::kSnippetCfgDownId,
         {L"B", L"A", L"C"},
         1,
         {L"", L"G", L""},
         {L"b", L"a", L"c"}},
        {"down at the bottom stays", abc, 2, korv::kSnippetCfgDownId, {L"A", L"B", L"C"}, 2, groups, shortcuts},
    };
    for (const ListCase& c : cases) {
        AreaCfg record = SnippetsArea(c.text);
        Run(record, [&](HWND dialog, HWND p) {
            if (c.select >= 0) PickRow(p, c.select);
            Click(p, c.button);
            EXPECT_EQ(Titles(page->Snippets()), c.titles) << c.what;
            // The snippets held by the page and the rows on the screen are compared with the same
            // titles, as an operation has to update both. That works since no snippet here is a
            // favourite, which would put a star before its title.
            EXPECT_EQ(ListColumn(List(p), 0), c.titles) << c.what;
            EXPECT_EQ(page->CurrentIndex(), c.current) << c.what;
            const std::vector<int> selected = korvtest::SelectedListRows(List(p));
            EXPECT_EQ(selected, c.current >= 0 ? std::vector<int>{c.current} : std::vector<int>{}) << c.what;
            std::vector<std::wstring> g, s;
            for (const Snippet& snippet : page->Snippets()) {
                g.push_back(snippet.group);
                s.push_back(snippet.shortcut);
            }
            EXPECT_EQ(g, c.groups) << c.what;
            EXPECT_EQ(s, c.shortcuts) << c.what;
            // With the list empty there is no current title, and -1 turned into size_t would index
            // far beyond the vector.
            if (c.current >= 0) {
                EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgTitleId), c.titles[static_cast<size_t>(c.current)]) << c.what;
            }
            Click(dialog, IDCANCEL);
        });
        EXPECT_EQ(record.snippetText, c.text) << c.what << ": the record before OK";
    }
}

// The snippet text of an area keeps 1000 snippets: New and Duplicate add no
// 1001st, which the next reading would drop.
TEST_F(SnippetPage, AFullListTakesNoNewSnippet) {
    std::wstring text;
    for (int i = 0; i < 1000; ++i)
        text += L"S" + std::to_wstring(i) + L"\nx\n---\n";
    AreaCfg record = SnippetsArea(text);
    Run(record, [&](HWND dialog, HWND p) {
        // Makes sure that the list really starts at the limit; with fewer snippets the two clicks
        // below would rightly add some.
        ASSERT_EQ(page->Snippets().size(), 1000u);
        Click(p, korv::kSnippetCfgNewId);
        Click(p, korv::kSnippetCfgDuplicateId);
        EXPECT_EQ(page->Snippets().size(), 1000u);
        EXPECT_EQ(korvtest::ListRows(List(p)), 1000);
        EXPECT_EQ(page->CurrentIndex(), 0);
        // Deleting brings the count to 999 and leaves the first row selected. New then has room
        // again and inserts below that row, which is why the new title is found at index 1.
        Click(p, korv::kSnippetCfgDeleteId);
        Click(p, korv::kSnippetCfgNewId);
        EXPECT_EQ(page->Snippets().size(), 1000u);
        EXPECT_EQ(page->Snippets()[1].title, L"New snippet");
        Click(dialog, IDCANCEL);
    });
}

TEST_F(SnippetPage, NewSelectsTheTitleForTyping) {
    AreaCfg record = SnippetsArea(L"");
    Run(record, [&](HWND dialog, HWND p) {
        Click(p, korv::kSnippetCfgNewId);
        HWND title = GetDlgItem(p, korv::kSnippetCfgTitleId);
        EXPECT_EQ(GetFocus(), title);
        DWORD start = 0, end = 0;
        SendMessageW(title, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        // The selection runs from 0 to 11, the whole of "New snippet", so the first key typed
        // replaces the provisional title.
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, std::wstring(L"New snippet").size());
        EXPECT_TRUE(Enabled(p, korv::kSnippetCfgTitleId));
        Click(dialog, IDCANCEL);
    });
}

// Every field typed into the current snippet, what the page makes of it, and
// the record after OK.
TEST_F(SnippetPage, EditsGoIntoTheSnippetAndIntoTheRecordOnOk) {
    AreaCfg record = SnippetsArea(kThree, L"copy", 30);
    const INT_PTR result = Run(record, [&](HWND dialog, HWND p) {
        Type(p, korv::kSnippetCfgTitleId, L"Gruss neu");
        // Blanks, the tab and the control character are all taken out of a shortcut, wherever they
        // stand, which leaves "mfg".
        Type(p, korv::kSnippetCfgShortcutId, L" m f\tg \x01");
        // Commas, semicolons and line breaks all separate keywords. Empty pieces are dropped,
        // blanks trimmed, and BRIEF counts as a repeat of Brief, so three keywords remain, joined
        // by a comma and a blank.
        Type(p, korv::kSnippetCfgKeywordsId, L"Brief; ende,, BRIEF\n Gru\u00df ");
        TypeGroup(p, L"Post");
        Type(p, korv::kSnippetCfgTextId, L"Zeile 1\r\nZeile 2");
        ClickBox(p, korv::kSnippetCfgFavoriteId);
        const Snippet& s = page->Snippets()[0];
        EXPECT_EQ(s.title, L"Gruss neu");
        EXPECT_EQ(s.shortcut, L"mfg");
        EXPECT_EQ(s.keywords, L"Brief, ende, Gru\u00df");
        EXPECT_EQ(s.group, L"Post");
        // The snippet keeps bare line feeds while the edit fields need carriage returns too. The
        // page converts on the way in and again for the preview below.
        EXPECT_EQ(s.text, L"Zeile 1\nZeile 2");
        EXPECT_FALSE(s.favorite);
        // The row follows the title and the favourite mark at once.
        EXPECT_EQ(korvtest::ListCell(List(p), 0, 0), L"Gruss neu");
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgPreviewId), L"Zeile 1\r\nZeile 2");

        // The second snippet takes its group from the list's entry.
        PickRow(p, 1);
        // The list is rebuilt from the snippets as they are now: Post comes from the edited first
        // one, and Briefe moves to the end because just the third snippet still uses it.
        EXPECT_EQ(Groups(p), (std::vector<std::wstring>{L"Post", L"Arbeit", L"Briefe"}));
        ChooseGroup(p, 2);
        EXPECT_EQ(page->Snippets()[1].group, L"Briefe");
        ClickBox(p, korv::kSnippetCfgHtmlId);
        // Unticking the box changes the format and leaves the text alone. The tags are ordinary
        // characters from then on, so the preview shows them.
        EXPECT_EQ(page->Snippets()[1].format, L"text");
        EXPECT_FALSE(Enabled(p, korv::kSnippetCfgBoldId));
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgPreviewId), L"<b>stark</b> und <i>schr\u00e4g</i>");

        // Entry 1 stands for "paste". The record is checked next, while the dialog is open,
        // because the edits have to stay in the page's own copy until OK.
        ChooseMode(p, 1);
        Type(p, korv::kSnippetCfgClearId, L"99");
        EXPECT_EQ(record.snippetText, kThree) << "nothing reaches the record before OK";
        Click(dialog, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(record.snippetMode, L"paste");
    EXPECT_EQ(record.snippetClearSec, 99);
    // Values at their default are left out: no @favorit line after unticking, and no @format line
    // for plain text. Separators stand between snippets, with none behind the last.
    EXPECT_EQ(record.snippetText,
              L"@gruppe: Post\n@kuerzel: mfg\n@stichworte: Brief, ende, Gru\u00df\nGruss neu\nZeile 1\nZeile 2\n---\n"
              L"@gruppe: Briefe\nFett\n<b>stark</b> und <i>schr\u00e4g</i>\n---\n"
              L"@gruppe: Briefe\n@geschuetzt\nPIN\n1234\n");
}

TEST_F(SnippetPage, CancelLeavesTheRecordAsItWas) {
    AreaCfg record = SnippetsArea(kThree, L"paste", 12);
    // A full copy taken before Run, as the dialog gets the record by reference and could change it
    // in place.
    const AreaCfg before = record;
    const INT_PTR result = Run(record, [&](HWND dialog, HWND p) {
        Type(p, korv::kSnippetCfgTitleId, L"anders");
        Click(p, korv::kSnippetCfgDuplicateId);
        Click(p, korv::kSnippetCfgNewId);
        ChooseMode(p, 0);
        Type(p, korv::kSnippetCfgClearId, L"7");
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(record.snippetText, before.snippetText);
    EXPECT_EQ(record.snippetMode, before.snippetMode);
    EXPECT_EQ(record.snippetClearSec, before.snippetClearSec);
}

// A row picked in the list first stores what was typed into the one left.
TEST_F(SnippetPage, PickingAnotherRowKeepsWhatWasTyped) {
    AreaCfg record = SnippetsArea(kThree);
    Run(record, [&](HWND dialog, HWND p) {
        Type(p, korv::kSnippetCfgTextId, L"getippt");
        PickRow(p, 2);
        EXPECT_EQ(page->CurrentIndex(), 2);
        // The text field is shared by all rows, so what was typed has to be in snippet 0 before
        // row 2 is loaded into the field. Returning to row 0 then shows the typed text again.
        EXPECT_EQ(page->Snippets()[0].text, L"getippt");
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgTextId), L"1234");
        PickRow(p, 0);
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgTextId), L"getippt");
        Click(dialog, IDCANCEL);
    });
}

struct ApplyCase {
    const char* what;
    const wchar_t* text;
    int index;
    std::wstring message;
};

// Refused lists: the snippet concerned selected, its message shown, the
// dialog kept open on Content; the record unchanged until the list is mended.
TEST_F(SnippetPage, ApplyRefusesATitleLessSnippetAndAShortcutUsedTwice) {
    const ApplyCase cases[] = {
        {"a shortcut twice in other case", L"@kuerzel: Ab\nA\nx\n---\nB\ny\n---\n@kuerzel: aB\nC\nz\n", 2,
         L"The shortcut \"aB\" is used more than once."},
        {"a title-less snippet after a doubled shortcut", L"@kuerzel: q\nA\nx\n---\n@kuerzel: Q\nB\ny\n---\nC\nz\n", 1,
         L"The shortcut \"Q\" is used more than once."},
    };
    for (const ApplyCase& c : cases) {
        AreaCfg record = SnippetsArea(c.text);
        const INT_PTR result = Run(record, [&](HWND dialog, HWND p) {
            // Moves to another tab first, so that the selected tab 0 after the refusal shows that
            // the dialog went back to the page.
            PickTab(dialog, 2);
            Click(dialog, IDOK);
            ASSERT_TRUE(IsWindow(dialog)) << c.what;
            EXPECT_EQ(SelectedTab(dialog), 0) << c.what;
            EXPECT_TRUE(IsWindowVisible(p)) << c.what;
            // Of two equal shortcuts the later snippet is selected, and the message quotes its
            // spelling: "aB" at index 2 clashes with "Ab" at index 0. Letter case does not tell
            // shortcuts apart.
            EXPECT_EQ(page->CurrentIndex(), c.index) << c.what;
            EXPECT_EQ(korvtest::SelectedListRows(List(p)), std::vector<int>{c.index}) << c.what;
            // An ASSERT leaves just this callback and not the whole test. It is needed before
            // boxes[0] is read, and the count of one shows that the page stops at the first
            // problem.
            ASSERT_EQ(boxes.size(), 1u) << c.what;
            EXPECT_EQ(boxes[0].text, c.message) << c.what;
            EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING)) << c.what;
            EXPECT_EQ(record.snippetText, c.text) << c.what;
            // Mended, the same OK goes through.
            Type(p, korv::kSnippetCfgShortcutId, L"");
            Click(dialog, IDOK);
        });
        EXPECT_EQ(result, IDOK) << c.what;
        EXPECT_NE(record.snippetText, c.text) << c.what;
        // The fixture gathers the message boxes over all runs of a test, so they are cleared here;
        // otherwise the next pass would count two.
        boxes.clear();
    }
    // A title emptied by the user: text 372 for that snippet, before any shortcut.
    AreaCfg record = SnippetsArea(L"@kuerzel: a\nA\nx\n---\n@kuerzel: A\nB\ny\n");
    Run(record, [&](HWND dialog, HWND p) {
        Type(p, korv::kSnippetCfgTitleId, L"");
        Click(dialog, IDOK);
        EXPECT_TRUE(IsWindow(dialog));
        EXPECT_EQ(page->CurrentIndex(), 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, L"A snippet has no title.");
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(record.snippetText, L"@kuerzel: a\nA\nx\n---\n@kuerzel: A\nB\ny\n");
}

// Group and keywords have defaults so that most rows can leave them out; an empty value means that
// the field is not touched.
struct StoreCase {
    const char* what;
    const wchar_t* typed;  // into the text of the only snippet, titled "T"
    std::wstring stored;   // the record's snippet text
    const wchar_t* group = L"";
    std::wstring keywords = L"";
};

// What Apply makes of the fields so that the snippet text reads back as it
// was stored: the first save and load change nothing.
TEST_F(SnippetPage, ApplyStoresWhatTheSnippetTextReadsBack) {
    // 39 letters, a blank and two more letters make 42 characters. The cut at 40 falls right
    // behind the blank, which then has to be trimmed away, leaving the 39 letters.
    const std::wstring longKeyword = std::wstring(39, L'k') + L" zz";
    // A typed line "---", even with blanks or a tab behind it, would read back as the end of the
    // snippet and is stored as "- - -". A blank before the dashes or a fourth dash makes it
    // ordinary text. A text that is empty or holds nothing but empty lines is replaced by the
    // title, and a line ending in blanks gets U+2060 behind them.
    const StoreCase cases[] = {
        {"an empty text takes the title", L"", L"T\nT\n"},
        {"a separator line", L"oben\r\n---\r\nunten", L"T\noben\n- - -\nunten\n"},
        {"a separator line with blanks behind it", L"oben\r\n--- \t\r\nunten", L"T\noben\n- - -\nunten\n"},
        {"dashes within a line stay", L"a --- b\r\n ---\r\n----", L"T\na --- b\n ---\n----\n"},
        {"empty lines at the end go", L"x\r\n\r\n\r\n", L"T\nx\n"},
        {"only empty lines: the title", L"\r\n\r\n", L"T\nT\n"},
        {"blanks at the end of a line stay", L"x  \r\n", L"T\nx  \u2060\n"},
        {"empty lines within stay", L"\r\nx\r\n\r\ny", L"T\n\nx\n\ny\n"},
        {"blanks around the group go", L"x", L"@gruppe: Arbeit\nT\nx\n", L"  Arbeit \t"},
        {"a keyword cut at 40 characters loses its blank", L"x",
         L"@stichworte: " + std::wstring(39, L'k') + L"\nT\nx\n", L"", longKeyword},
    };
    for (const StoreCase& c : cases) {
        // Starts with the text "alt", which none of the cases expects in the result, so a typed
        // text that failed to reach the record cannot pass unnoticed.
        AreaCfg record = SnippetsArea(L"T\nalt\n");
        Run(record, [&](HWND dialog, HWND p) {
            Type(p, korv::kSnippetCfgTextId, c.typed);
            if (*c.group) TypeGroup(p, c.group);
            if (!c.keywords.empty()) Type(p, korv::kSnippetCfgKeywordsId, c.keywords);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(record.snippetText, c.stored) << c.what;
        // Reads the stored text back and writes it out again. A separator left in the text would
        // yield two snippets here, and a value trimmed just on reading would make the second text
        // differ from the first.
        const std::vector<Snippet> back = korv::ParseSnippetText(record.snippetText);
        ASSERT_EQ(back.size(), 1u) << c.what << ": read back as one snippet";
        EXPECT_EQ(korv::SnippetsToText(back), record.snippetText) << c.what;
    }
}

struct SettingCase {
    const wchar_t* mode;
    int entry;
    const wchar_t* clear;
    const wchar_t* storedMode;
    int storedClear;
};

TEST_F(SnippetPage, ClickActionAndClearingDelay) {
    // Unknown and empty modes open as entry 0 and are stored as "copy", even though the list is
    // not touched. The delay is kept within 0 to 3600: an empty field gives 0, 3601 gives 3600,
    // and 99999999999, too large for 32 bits, gives 3600 as well.
    const SettingCase cases[] = {
        {L"copy", 0, L"0", L"copy", 0}, {L"paste", 1, L"3600", L"paste", 3600},  {L"type", 2, L"3601", L"type", 3600},
        {L"xyz", 0, L"", L"copy", 0},   {L"", 0, L"99999999999", L"copy", 3600},
    };
    for (const SettingCase& c : cases) {
        // Starts from a delay of 5, which no case expects in the result, so each stored value must
        // come from what was typed.
        AreaCfg record = SnippetsArea(L"T\nx\n", c.mode, 5);
        Run(record, [&](HWND dialog, HWND p) {
            EXPECT_EQ(ModeEntry(p), c.entry) << c.storedMode << c.storedClear;
            Type(p, korv::kSnippetCfgClearId, c.clear);
            Click(dialog, IDOK);
        });
        EXPECT_EQ(record.snippetMode, c.storedMode) << c.storedClear;
        EXPECT_EQ(record.snippetClearSec, c.storedClear) << c.storedMode;
    }
}

// The reader takes "rtf" for HTML: such a snippet opens with HTML ticked and
// keeps that format when it is stored.
TEST_F(SnippetPage, AnRtfSnippetOpensAsHtml) {
    AreaCfg record = SnippetsArea(L"@format: rtf\nR\n<b>x</b>\n");
    Run(record, [&](HWND dialog, HWND p) {
        EXPECT_TRUE(Checked(p, korv::kSnippetCfgHtmlId));
        Type(p, korv::kSnippetCfgTitleId, L"R2");
        // An edit of the title writes the format back too, and the box has just two states, so
        // "rtf" turns into "html" in the snippet and then in the stored text.
        EXPECT_EQ(page->Snippets()[0].format, L"html");
        Click(dialog, IDOK);
    });
    EXPECT_EQ(record.snippetText, L"@format: html\nR2\n<b>x</b>\n");
}

// Offsets count characters in the edit control. With selStart equal to selEnd nothing is selected,
// just a caret; the expected caret after the click is likewise an empty selection.
struct TagCase {
    const char* what;
    int button;
    int selStart, selEnd;
    std::wstring text;
    int caret;
};

TEST_F(SnippetPage, TagButtonsWrapTheSelection) {
    // Around a selection the caret ends behind the closing tag: 4 + 3 + 5 + 4 = 16. With nothing
    // selected it stands between the tags, ready for typing: 4 + 3 = 7 and 9 + 3 = 12.
    const TagCase cases[] = {
        {"bold around a word", korv::kSnippetCfgBoldId, 4, 9, L"Ein <b>Wort.</b>", 16},
        {"italic with nothing selected", korv::kSnippetCfgItalicId, 4, 4, L"Ein <i></i>Wort.", 7},
        {"underline at the end", korv::kSnippetCfgUnderlineId, 9, 9, L"Ein Wort.<u></u>", 12},
    };
    for (const TagCase& c : cases) {
        AreaCfg record = SnippetsArea(L"@format: html\nT\nEin Wort.\n");
        Run(record, [&](HWND dialog, HWND p) {
            HWND edit = GetDlgItem(p, korv::kSnippetCfgTextId);
            SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
            Click(p, c.button);
            EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgTextId), c.text) << c.what;
            EXPECT_EQ(page->Snippets()[0].text, c.text) << c.what << ": stored by the change notification";
            DWORD start = 0, end = 0;
            SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(static_cast<int>(start), c.caret) << c.what;
            EXPECT_EQ(static_cast<int>(end), c.caret) << c.what;
            EXPECT_EQ(GetFocus(), edit) << c.what;
            // One step that the edit undoes.
            SendMessageW(edit, EM_UNDO, 0, 0);
            // A single undo must restore the whole sentence. Putting in the opening and the
            // closing tag as separate edits would leave one of them behind here.
            EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgTextId), L"Ein Wort.") << c.what;
            Click(dialog, IDCANCEL);
        });
    }
}

TEST_F(SnippetPage, PlaceholdersGoWhereTheSelectionIs) {
    AreaCfg record = SnippetsArea(L"T\nHallo Welt\n");
    Run(record, [&](HWND dialog, HWND p) {
        HWND edit = GetDlgItem(p, korv::kSnippetCfgTextId);
        // Characters 6 to 10 are "Welt". The chosen placeholder replaces them instead of being put
        // in front, which gives "Hallo {Benutzer}".
        SendMessageW(edit, EM_SETSEL, 6, 10);
        const std::vector<MenuEntry> menu = PlaceholderMenu(p, 6);
        // Guards the index 12 used below. The three texts compared are samples from the start, the
        // middle and the end of the menu.
        ASSERT_EQ(menu.size(), 13u);
        EXPECT_EQ(menu[0].text, L"{Datum}");
        EXPECT_EQ(menu[9].text, L"{?Name}");
        EXPECT_EQ(menu[12].text, L"{??Notiz}");
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgTextId), L"Hallo {Benutzer}");
        EXPECT_EQ(page->Snippets()[0].text, L"Hallo {Benutzer}");
        // The menu opens at the lower left corner of its button.
        RECT button{};
        GetWindowRect(GetDlgItem(p, korv::kSnippetCfgPlaceholderId), &button);
        EXPECT_EQ(menuAt.x, button.left);
        EXPECT_EQ(menuAt.y, button.bottom);
        // Dismissed, it changes nothing.
        PlaceholderMenu(p, 0);
        EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgTextId), L"Hallo {Benutzer}");
        Click(dialog, IDCANCEL);
    });
}

// The preview in both languages against a clock and a zone the test sets.
TEST_F(SnippetPage, ThePreviewExpandsWithTheMomentAndTheLanguage) {
    // The zone and the clock further down are replaced for as long as these objects live. They
    // must therefore stay in scope until the last dialog has closed, or the preview would show the
    // real time.
    const korv::LocalZoneSeam zone(korvtest::CentralEurope());
    // 2024-07-01 (a Monday) 10:05 UTC is 12:05 summer time.
    const uint64_t fileTime =
        (static_cast<uint64_t>(korv::DaysFromCivil(2024, 7, 1)) * 86400 + 36300) * 10000000 + 116444736000000000ULL;
    // The clock hands out a FILETIME value, counted in steps of 100 nanoseconds since 1601. The
    // days since 1970 become seconds, 36300 adds 10:05, the factor 10000000 turns seconds into
    // steps, and the large constant is the distance from 1601 to 1970.
    const fw::ClockSeam clock(nullptr, [fileTime] { return fileTime; });
    const wchar_t* text = L"T\n{Datum} {Uhrzeit} {Wochentag} {Datum:+7d} {?Name=Vorgabe}|{?Anrede|Herr|Frau}\n";
    for (const wchar_t* language : {L"de", L"en"}) {
        // The fixture has set English, so each pass chooses its language before the dialog is
        // built.
        korv::SetUiLanguage(language);
        AreaCfg record = SnippetsArea(text);
        Run(record, [&](HWND dialog, HWND p) {
            // Just the weekday changes with the language; the date keeps its day, month, year form
            // in both. Seven days on is 8 July. The preview asks nothing: a field with a default
            // shows that, and a choice shows its first option.
            EXPECT_EQ(ItemTextOf(p, korv::kSnippetCfgPreviewId), std::wstring(L"01.07.2024 12:05 ") +
                                                                     (language[0] == L'd' ? L"Montag" : L"Monday") +
                                                                     L" 08.07.2024 Vorgabe|Herr")
                << language;
            Click(dialog, IDCANCEL);
        });
    }
}

}  // namespace

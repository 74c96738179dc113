// The new-entry dialog from its template with the user played through the
// dialog seam: its two modes, the find page over a snapshot of the index
// (words, the row cap, icons, creating shortcuts and copies), the group page,
// and the shortcuts it writes read back by the shell and by the host's lnkinfo.
#include "dialogs/main/NewEntryDlg.h"

#include "EntryTestSupport.h"
#include "core/GroupFile.h"
#include "core/ScriptFile.h"
#include "core/Texts.h"
#include "dialogs/main/EntryFiles.h"
#include "dialogs/main/FindEntryPage.h"
#include "dialogs/main/GroupPage.h"
#include "dialogs/main/ScriptPage.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "fw/ShellIcon.h"
#include "support/DialogDriver.h"
#include "support/HostProcess.h"
#include "support/LogScope.h"
#include "support/TempDir.h"
#include "support/TextFit.h"
#include "support/UiLanguage.h"
#include "support/Waits.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using entrytest::AppEntry;
using entrytest::DesktopLink;
using entrytest::FolderEntry;
using entrytest::Program;
using entrytest::StartMenuLink;
using korv::CNewEntryDlg;
using korv::FoundEntry;
using korvtest::Click;
using korvtest::Enabled;
using korvtest::ItemTextOf;
using korvtest::ListColumn;
using korvtest::ListRows;
using korvtest::SelectListRows;
using korvtest::Shown;
using korvtest::Type;

// Fixture that plays one user session per Run: a test fills `snapshot`, builds a CNewEntryDlg, and
// hands Run a callback that works the controls while the dialog is up. Results come back three
// ways: the dialog's return value, its CreatedPaths, and the message boxes gathered in `boxes` and
// `boxTypes`. Every test gets a fresh fixture, so files, snapshot and boxes never carry over from
// one test to the next.
class NewEntry : public testing::Test {
protected:
    // The tests compare literal English texts such as "19 matches", so the language is set before
    // each one. The layout test switches languages itself, for the length of one loop round.
    void SetUp() override { korv::SetUiLanguage(L"en"); }

    // The dialog over `entries` with `act` as the user; its result.
    INT_PTR Run(CNewEntryDlg& dialog, const std::function<void(HWND)>& act) {
        // A copy is taken at each Run, so a change to `snapshot` made while the dialog is open
        // does not reach it, and a test can go on reading `snapshot` afterwards to get the
        // expected paths.
        auto entries = std::make_shared<const korv::EntryList>(snapshot);
        korv::EntrySnapshotSeam source([entries] { return entries; });
        fw::DialogSeam::Handlers handlers;
        // `act` runs inside dialog.Run(), with the live window. Checks on controls therefore
        // belong in the callback, while CreatedPaths is read once Run has returned.
        handlers.modal = [&](HWND hwnd) { act(hwnd); };
        // A box is recorded and answered with OK at once, so a failure message never holds up the
        // test run.
        handlers.messageBox = [this](HWND, const std::wstring& text, const std::wstring&, UINT type) {
            boxes.push_back(text);
            boxTypes.push_back(type);
            return IDOK;
        };
        // Both seams are locals, so they stay in force until dialog.Run() has delivered its result
        // and are taken down when this function returns. A dialog started by any other way than
        // Run would not see them.
        fw::DialogSeam seam(handlers);
        return dialog.Run();
    }

    // Chooses rows of the find page and presses Add.
    std::vector<std::wstring> AddRows(const std::vector<int>& rows, bool ownShortcut = false) {
        // Each call opens a new dialog on the same links folder. Calling it twice in a test
        // therefore shows how the second round deals with files left by the first.
        CNewEntryDlg dialog(links, nullptr, L"");
        const INT_PTR result = Run(dialog, [&](HWND hwnd) {
            SelectListRows(GetDlgItem(hwnd, korv::kFindListId), rows);
            korvtest::Check(hwnd, korv::kFindOwnShortcutId, ownShortcut);
            Click(hwnd, IDOK);
        });
        // The marker keeps "Add did not close the dialog" apart from "closed with OK but nothing
        // listed"; a plain empty list would make the two look alike in a comparison.
        return result == IDOK ? dialog.CreatedPaths() : std::vector<std::wstring>{L"<dialog still open>"};
    }

    // Has to be declared before `links`, whose initialiser uses it: members are initialised in the
    // order of their declaration. The folder behind `links` is not created here; tests that put
    // files there beforehand call EnsureDirectory first.
    korvtest::TempDir dir;
    const std::wstring links = dir / L"Links";
    korv::EntryList snapshot;
    // Collects over all Runs of one test. A test with several phases clears it between them, or
    // the expected list would have to include the earlier messages.
    std::vector<std::wstring> boxes;
    std::vector<UINT> boxTypes;
};

TEST_F(NewEntry, NewEntryModeOffersThreePagesAndShowsOnlyTheCurrentOnesControls) {
    CNewEntryDlg dialog(links, nullptr, L"");
    Run(dialog, [&](HWND hwnd) {
        EXPECT_EQ(korvtest::TextOf(hwnd), L"New entry");
        EXPECT_EQ(ItemTextOf(hwnd, IDOK), L"Add");
        EXPECT_EQ(ItemTextOf(hwnd, IDCANCEL), L"Cancel");
        const fw::ListBox pages(hwnd, korv::kNewEntryPageListId);
        ASSERT_EQ(pages.Count(), 3);
        EXPECT_EQ(pages.ItemText(0), L"Find existing");
        EXPECT_EQ(pages.ItemText(1), L"Group");
        EXPECT_EQ(pages.ItemText(2), L"Script");
        EXPECT_EQ(pages.Selected(), 0);
        EXPECT_EQ(dialog.CurrentPage(), 0);
        EXPECT_TRUE(Shown(hwnd, korv::kFindListId));
        EXPECT_FALSE(Shown(hwnd, korv::kGroupNameId));
        EXPECT_FALSE(Shown(hwnd, korv::kScriptSourceId));
        EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, korv::kFindQueryId));
        EXPECT_FALSE(Enabled(hwnd, IDOK)) << "an empty index gives no row to add";

        // The page list as the user clicks it.
        pages.Select(1);
        // Windows sends LBN_SELCHANGE for a user's click but not for a selection set by a message,
        // so the notification is sent by hand. SendMessageW returns only after the dialog has
        // handled it, which lets the next line check the page at once.
        SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(korv::kNewEntryPageListId, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(pages.Hwnd()));
        EXPECT_EQ(dialog.CurrentPage(), 1);
        EXPECT_FALSE(Shown(hwnd, korv::kFindListId));
        EXPECT_TRUE(Shown(hwnd, korv::kGroupNameId));
        EXPECT_TRUE(Shown(hwnd, korv::kGroupUrlsId));
        EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, korv::kGroupNameId));
        dialog.SelectPage(2);
        EXPECT_TRUE(Shown(hwnd, korv::kScriptSourceId));
        EXPECT_FALSE(Shown(hwnd, korv::kGroupNameId));
        EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, korv::kScriptNameId));
        dialog.SelectPage(7);
        EXPECT_EQ(dialog.CurrentPage(), 2) << "an index outside the pages is ignored";
    });
    EXPECT_TRUE(dialog.CreatedPaths().empty());
}

// Four rounds, each with a new dialog: German and English, at 96 and 144 dpi. Problems are added
// as failures without stopping, so one run lists them for all combinations.
TEST_F(NewEntry, TheScriptPageShowsItsTextsWholeAndUncoveredInBothLanguagesAtBothScales) {
    // The controls of the script page plus the two buttons that every page shares. A control added
    // to the page has to be added here too, or its text and position go unchecked.
    const std::vector<int> page{korv::kScriptNameLabelId,
                                korv::kScriptNameId,
                                korv::kScriptIconLabelId,
                                korv::kScriptIconId,
                                korv::kScriptIconBrowseId,
                                korv::kScriptDirLabelId,
                                korv::kScriptDirId,
                                korv::kScriptDirBrowseId,
                                korv::kScriptLanguageLabelId,
                                korv::kScriptLanguageId,
                                korv::kScriptSourceLabelId,
                                korv::kScriptSampleId,
                                korv::kScriptSourceId,
                                IDOK,
                                IDCANCEL};
    for (const wchar_t* language : {L"de", L"en"})
        for (UINT dpi : {96u, 144u}) {
            // Language and scale are set before the dialog is built and end with the loop round,
            // after the dialog is gone.
            korvtest::UiLanguage speaking(language);
            korvtest::DialogScale scale(dpi);
            CNewEntryDlg dialog(links, nullptr, L"");
            Run(dialog, [&](HWND hwnd) {
                dialog.SelectPage(2);
                for (const std::string& problem : korvtest::LayoutProblems(hwnd, page))
                    ADD_FAILURE() << problem << " (" << std::string(language, language + 2) << ", " << dpi << " dpi)";
                Click(hwnd, IDCANCEL);
            });
        }
}

// Edit mode is chosen by the third constructor argument: an empty path gives the three pages, the
// path of a script gives the script page alone. The test opens the dialog both ways and compares
// the measurements.
TEST_F(NewEntry, EditModeHasOnlyTheScriptPageInANarrowerDialog) {
    RECT wide{};
    int wideLeft = 0;
    {
        CNewEntryDlg dialog(links, nullptr, L"");
        Run(dialog, [&](HWND hwnd) {
            GetWindowRect(hwnd, &wide);
            RECT r{};
            GetWindowRect(GetDlgItem(hwnd, korv::kScriptSourceId), &r);
            // Kept relative to the window's own left edge, because the two dialogs need not open
            // at the same place on the screen.
            wideLeft = r.left - wide.left;
        });
    }
    const std::wstring script = dir / L"Aufräumen.korvscript";
    ASSERT_TRUE(korv::WriteScriptFile(script, {L"batch", L"", L"", L"echo"}));
    CNewEntryDlg dialog(links, nullptr, script);
    Run(dialog, [&](HWND hwnd) {
        EXPECT_EQ(korvtest::TextOf(hwnd), L"Edit script");
        EXPECT_EQ(ItemTextOf(hwnd, IDOK), L"OK");
        EXPECT_EQ(dialog.PageCount(), 1u);
        EXPECT_FALSE(Shown(hwnd, korv::kNewEntryPageListId));
        for (int id : {korv::kFindQueryId, korv::kFindListId, korv::kFindOwnShortcutId, korv::kGroupNameId,
                       korv::kGroupUrlsId}) {
            EXPECT_FALSE(Shown(hwnd, id)) << id;
            EXPECT_FALSE(Enabled(hwnd, id)) << id;
        }
        for (int id : {korv::kScriptIconId, korv::kScriptDirId, korv::kScriptLanguageId, korv::kScriptSourceId,
                       korv::kScriptSampleId, IDOK, IDCANCEL})
            EXPECT_TRUE(Shown(hwnd, id) && Enabled(hwnd, id)) << id;
        // The column's width is given in dialog units, whose size in pixels depends on the
        // dialog's font. MapDialogRect converts the rectangle in place, so from here on
        // column.right is the width in pixels that the narrow dialog has to lack.
        RECT column{0, 0, korv::kNewEntryListColumnDlu, 0};
        MapDialogRect(hwnd, &column);
        RECT narrow{};
        GetWindowRect(hwnd, &narrow);
        EXPECT_EQ(narrow.right - narrow.left, wide.right - wide.left - column.right);
        EXPECT_EQ(narrow.bottom - narrow.top, wide.bottom - wide.top);
        RECT r{};
        GetWindowRect(GetDlgItem(hwnd, korv::kScriptSourceId), &r);
        EXPECT_EQ(r.left - narrow.left, wideLeft - column.right) << "the page moved left by the list's column";
        EXPECT_EQ(GetFocus(), GetDlgItem(hwnd, korv::kScriptSourceId));
    });
}

// The find page's rows for typed words: every word in the name, any order and case.
TEST_F(NewEntry, TheFindPageShowsTheEntriesWithEveryTypedWord) {
    for (const wchar_t* name : {L"Editor", L"Mail Programm", L"Rechner", L"Mail Archiv", L"Zeichenprogramm"})
        snapshot.push_back(entrytest::Entry(name, L"C:\\x\\" + std::wstring(name) + L".lnk", L"Desktop", true, false));
    // Each query is matched as separate words found anywhere in the name. "PROGRAMM mail" leaves
    // only "Mail Programm": "Zeichenprogramm" lacks "mail" and "Mail Archiv" lacks "programm".
    // "chn" is found inside "Rechner" but not in "Zeichenprogramm", where an "e" stands between
    // "ch" and "n". Blanks around a word don't count, and an empty query shows everything in
    // snapshot order.
    struct Case {
        const wchar_t* query;
        std::vector<std::wstring> names;
    };
    const Case cases[] = {
        {L"", {L"Editor", L"Mail Programm", L"Rechner", L"Mail Archiv", L"Zeichenprogramm"}},
        {L"mail", {L"Mail Programm", L"Mail Archiv"}},
        {L"PROGRAMM mail", {L"Mail Programm"}},
        {L"  programm  ", {L"Mail Programm", L"Zeichenprogramm"}},
        {L"chn", {L"Rechner"}},
        {L"fehlt", {}},
    };
    CNewEntryDlg dialog(links, nullptr, L"");
    Run(dialog, [&](HWND hwnd) {
        HWND list = GetDlgItem(hwnd, korv::kFindListId);
        for (const Case& c : cases) {
            Type(hwnd, korv::kFindQueryId, c.query);
            EXPECT_EQ(ListColumn(list, 0), c.names) << c.query;
            // The expected line is built from the same text and formatter, so this checks the
            // number in it. The wording itself is checked as a literal in the test of the row cap.
            EXPECT_EQ(ItemTextOf(hwnd, korv::kFindCountId), fw::FormatText(korv::Tr(306), {c.names.size()}));
            EXPECT_EQ(Enabled(hwnd, IDOK), !c.names.empty()) << "row 0 is selected: " << korv::WideToUtf8(c.query);
        }
        Type(hwnd, korv::kFindQueryId, L"mail");
        EXPECT_EQ(ListColumn(list, 1), (std::vector<std::wstring>{L"Desktop", L"Desktop"}));
        EXPECT_EQ(ListColumn(list, 2),
                  (std::vector<std::wstring>{L"C:\\x\\Mail Programm.lnk", L"C:\\x\\Mail Archiv.lnk"}));
        EXPECT_EQ(korvtest::SelectedListRows(list), std::vector<int>{0});
        // Refilling selects row 0, so an empty selection has to be made on purpose to see the
        // button go grey. Choosing row 1 afterwards shows that it comes back.
        SelectListRows(list, {});
        EXPECT_FALSE(Enabled(hwnd, IDOK)) << "no row chosen";
        SelectListRows(list, {1});
        EXPECT_TRUE(Enabled(hwnd, IDOK));
    });
}

TEST_F(NewEntry, AtMost500RowsAreShownAndTheCountLineTellsAllMatches) {
    // 1000 names that contain "Programm" and one that doesn't: the empty query counts 1001 and
    // "programm" counts 1000, while the list stops at 500 rows both times. The number in brackets
    // is the rows shown.
    for (int i = 0; i < 1000; ++i)
        snapshot.push_back(
            entrytest::Entry(L"Programm " + std::to_wstring(i), L"C:\\p\\" + std::to_wstring(i), L"Desktop", 0, 0));
    snapshot.push_back(entrytest::Entry(L"Anderes", L"C:\\a", L"Desktop", false, false));
    CNewEntryDlg dialog(links, nullptr, L"");
    Run(dialog, [&](HWND hwnd) {
        HWND list = GetDlgItem(hwnd, korv::kFindListId);
        EXPECT_EQ(ListRows(list), 500);
        EXPECT_EQ(ItemTextOf(hwnd, korv::kFindCountId), L"1001 matches (500)");
        Type(hwnd, korv::kFindQueryId, L"programm");
        EXPECT_EQ(ListRows(list), 500);
        EXPECT_EQ(ItemTextOf(hwnd, korv::kFindCountId), L"1000 matches (500)");
        // The cap limits what is shown, not what is searched: 599 to 999 lie beyond the first 500
        // entries and are still found. Nine numbers end in 99 below 900, ten run from 990 to 999,
        // so 19. As all of them fit, the count line drops its brackets.
        Type(hwnd, korv::kFindQueryId, L"programm 99");
        EXPECT_EQ(ListRows(list), 19) << "99, 199 ... 899 and 990 to 999";
        EXPECT_EQ(ItemTextOf(hwnd, korv::kFindCountId), L"19 matches");
    });
}

// Icons are looked up on demand and kept per entry. Both ways of asking, by path and by shell
// name, count into one map, so a repeated lookup of any entry shows up as a 2.
TEST_F(NewEntry, EachEntrysIconIsAskedOnceWhateverIsRedrawnOrRefilled) {
    snapshot.push_back(Program(L"Rechner", dir / L"prog\\rechner.exe"));
    snapshot.push_back(DesktopLink(L"Editor", dir / L"desk\\Editor.lnk"));
    snapshot.push_back(AppEntry(L"Kamera", L"shell:AppsFolder\\Korv.Kamera"));
    std::map<std::wstring, int> asked;
    fw::SystemIconIndexSeam icons([&](const std::wstring& path) {
        ++asked[path];
        return 3;
    });
    const std::wstring appFile = entrytest::MakeFile(dir / L"apps\\kamera.exe");
    // Stands in for the shell's parsing of an app's name and gives back the item list of an
    // ordinary file, a new one for each call. If that parse fails, `items` stays null.
    korv::ShellNameSeam names([&](const std::wstring& name) -> PIDLIST_ABSOLUTE {
        ++asked[name];
        PIDLIST_ABSOLUTE items = nullptr;
        SHParseDisplayName(appFile.c_str(), nullptr, &items, 0, nullptr);
        return items;
    });
    CNewEntryDlg dialog(links, nullptr, L"");
    Run(dialog, [&](HWND hwnd) {
        HWND list = GetDlgItem(hwnd, korv::kFindListId);
        EXPECT_TRUE(asked.empty()) << "nothing is looked up while filling";
        // Each round reads every row's image, repaints the list and refills it twice. The letter
        // "e" occurs in all three names, so the refill brings back all three rows and each gets
        // the chance to ask again.
        for (int round = 0; round < 3; ++round) {
            for (int row = 0; row < ListRows(list); ++row) {
                LVITEMW item{};
                item.mask = LVIF_IMAGE;
                item.iItem = row;
                SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
                // Only the first two rows are looked up by path and so carry the seam's index 3.
                // The app in row 2 gets its icon through its shell item, whose index is up to the
                // system.
                if (row < 2) {
                    EXPECT_EQ(item.iImage, 3) << row;
                }
            }
            RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            Type(hwnd, korv::kFindQueryId, round % 2 ? L"" : L"e");
            Type(hwnd, korv::kFindQueryId, L"");
        }
    });
    EXPECT_EQ(asked, (std::map<std::wstring, int>{{dir / L"prog\\rechner.exe", 1},
                                                  {dir / L"desk\\Editor.lnk", 1},
                                                  {L"shell:AppsFolder\\Korv.Kamera", 1}}));
}

TEST_F(NewEntry, ChosenRowsBecomeItemsInListOrderWithFilesOfTheirOwnWhereNeeded) {
    korvtest::LogScope log;
    const FoundEntry program = Program(L"Rechner", dir / L"prog\\rechner.exe");
    const FoundEntry desktop = DesktopLink(L"Editor", dir / L"desk\\Editor.lnk");
    const FoundEntry start = StartMenuLink(L"Mail", dir / L"start\\Mail.lnk");
    const FoundEntry folder = FolderEntry(L"Projekte", dir / L"Projekte");
    snapshot = {program, desktop, start, folder};

    // Without the box ticked, only the desktop shortcut is used where it lies, and its own path is
    // reported. The program and the folder get new shortcuts in the links folder, and the
    // Start-menu shortcut is copied there.
    const std::vector<std::wstring> first = AddRows({0, 1, 2, 3});
    EXPECT_EQ(first, (std::vector<std::wstring>{links + L"\\Rechner.lnk", desktop.path, links + L"\\Mail.lnk",
                                                links + L"\\Projekte.lnk"}));
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\Mail.lnk"), "L-start") << "a Start-menu shortcut is copied";
    EXPECT_FALSE(korvtest::FileExists(links + L"\\Editor.lnk")) << "a desktop shortcut stays where it is";
    EXPECT_EQ(log.Count(L"Verknüpfung angelegt: " + links + L"\\Rechner.lnk"), 1);

    // Once more, with the box ticked: everything gets a file of its own, numbered.
    const std::vector<std::wstring> second = AddRows({0, 1, 2, 3}, true);
    EXPECT_EQ(second, (std::vector<std::wstring>{links + L"\\Rechner (2).lnk", links + L"\\Editor.lnk",
                                                 links + L"\\Mail (2).lnk", links + L"\\Projekte (2).lnk"}));
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\Editor.lnk"), "L-desktop") << "a copy with the same extension";
    EXPECT_TRUE(boxes.empty());

    // Each shortcut points at its entry; only a file target gets a working folder.
    const entrytest::ShortcutFacts toProgram = entrytest::ReadShortcut(links + L"\\Rechner.lnk");
    ASSERT_TRUE(toProgram.loaded);
    // Windows paths ignore case and the shell may hand a target back in another spelling, so both
    // sides are lowered before comparing.
    EXPECT_EQ(korv::ToLower(toProgram.target), korv::ToLower(program.path));
    EXPECT_EQ(korv::ToLower(toProgram.workingFolder), korv::ToLower(dir / L"prog"));
    const entrytest::ShortcutFacts toFolder = entrytest::ReadShortcut(links + L"\\Projekte.lnk");
    ASSERT_TRUE(toFolder.loaded);
    EXPECT_EQ(korv::ToLower(toFolder.target), korv::ToLower(folder.path));
    EXPECT_EQ(toFolder.workingFolder, L"");
}

TEST_F(NewEntry, ADoubleClickAddsLikeTheButton) {
    snapshot = {Program(L"Rechner", dir / L"prog\\rechner.exe"), DesktopLink(L"Editor", dir / L"desk\\Editor.lnk")};
    CNewEntryDlg dialog(links, nullptr, L"");
    const INT_PTR result = Run(dialog, [&](HWND hwnd) {
        HWND list = GetDlgItem(hwnd, korv::kFindListId);
        // Row 1 and not row 0, which is selected from the start, so the result shows that the
        // chosen row counts. It is a desktop shortcut, hence the created path is the entry's own.
        SelectListRows(list, {1});
        korvtest::DoubleClickListRow(list, 1);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.CreatedPaths(), std::vector<std::wstring>{snapshot[1].path});
}

TEST_F(NewEntry, ForeignNamesBecomeSafeFileNamesAndNoDeviceIsWrittenTo) {
    const std::wstring target = entrytest::MakeFile(dir / L"prog\\tool.exe", "MZ");
    // One name per rule. "NUL" is a device, and so is "com1" even with an extension after it, so
    // both get a leading underscore. Characters not allowed in file names become underscores:
    // "a:b/c" gives "a_b_c". An empty name becomes "Eintrag", whatever the language of the dialog.
    // Trailing dots and blanks, which Windows would drop, are cut: "Ende. " gives "Ende".
    for (const wchar_t* name : {L"NUL", L"a:b/c", L"", L"com1.Werkzeug", L"Ende. "})
        snapshot.push_back(entrytest::Entry(name, target, L"Desktop", false, false));
    const std::vector<std::wstring> created = AddRows({0, 1, 2, 3, 4});
    const std::vector<std::wstring> expected{links + L"\\_NUL.lnk", links + L"\\a_b_c.lnk", links + L"\\Eintrag.lnk",
                                             links + L"\\_com1.Werkzeug.lnk", links + L"\\Ende.lnk"};
    EXPECT_EQ(created, expected);
    for (const std::wstring& path : expected)
        EXPECT_TRUE(entrytest::ReadShortcut(path).loaded) << korv::WideToUtf8(path);
}

TEST_F(NewEntry, AFailingRowIsReportedAndTheOthersAreStillMade) {
    korvtest::LogScope log;
    const FoundEntry gone = StartMenuLink(L"Verschwunden", dir / L"start\\Verschwunden.lnk");
    // The helper has made the shortcut's file, and deleting it leaves an index entry whose source
    // is gone, as when a program is removed after the index was built. Copying it must fail.
    ASSERT_TRUE(DeleteFileW(gone.path.c_str()));
    snapshot = {Program(L"Rechner", dir / L"prog\\rechner.exe"), gone, DesktopLink(L"Editor", dir / L"desk\\E.lnk")};
    const std::vector<std::wstring> created = AddRows({0, 1, 2});
    EXPECT_EQ(created, (std::vector<std::wstring>{links + L"\\Rechner.lnk", snapshot[2].path}));
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"The shortcut for \"Verschwunden\" could not be created."});
    // ASSERT and not EXPECT, since the next line reads element 0.
    ASSERT_EQ(boxTypes.size(), 1u);
    EXPECT_EQ(boxTypes[0] & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(log.Count(L"Verknüpfung nicht anlegbar: " + gone.path), 1);

    // No links folder to be had: each row that needs a file fails, a desktop shortcut still comes.
    boxes.clear();
    // A plain file has the name of the links folder, so the folder can neither be found nor
    // created. The dialog gets this path as its links folder below.
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"Blockiert", "a file where the folder should be"));
    CNewEntryDlg blocked(dir / L"Blockiert", nullptr, L"");
    Run(blocked, [&](HWND hwnd) {
        SelectListRows(GetDlgItem(hwnd, korv::kFindListId), {0, 2});
        Click(hwnd, IDOK);
    });
    EXPECT_EQ(blocked.CreatedPaths(), std::vector<std::wstring>{snapshot[2].path});
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"The shortcut for \"Rechner\" could not be created."});

    // Nothing made at all: the dialog stays open.
    boxes.clear();
    // Back to the usable links folder, but with the vanished row alone. One row made is enough to
    // close the dialog, as the phases above show; with none it stays open, so the user can choose
    // again.
    EXPECT_EQ(AddRows({1}), std::vector<std::wstring>{L"<dialog still open>"});
    EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(NewEntry, AnAppsFolderEntryBecomesAShortcutToItsShellItem) {
    // Wine has no apps folder: the seam parses the app's shell name as a file of the test.
    const std::wstring appFile = entrytest::MakeFile(dir / L"apps\\kamera.exe", "MZ");
    std::vector<std::wstring> parsed;
    korv::ShellNameSeam names([&](const std::wstring& name) -> PIDLIST_ABSOLUTE {
        parsed.push_back(name);
        PIDLIST_ABSOLUTE items = nullptr;
        // Null stands for a name the shell can't parse. The second entry runs into this and must
        // end as a reported failure, without a file.
        if (name != L"shell:AppsFolder\\Korv.Kamera_8wekyb3d8bbwe!App") return nullptr;
        SHParseDisplayName(appFile.c_str(), nullptr, &items, 0, nullptr);
        return items;
    });
    // Keeps the rows' icons out of the test: a lookup by path gets index 0 without asking the
    // system.
    fw::SystemIconIndexSeam icons([](const std::wstring&) { return 0; });
    snapshot = {AppEntry(L"Kamera", L"shell:AppsFolder\\Korv.Kamera_8wekyb3d8bbwe!App"),
                AppEntry(L"Unbekannt", L"shell:AppsFolder\\Fehlt")};
    EXPECT_EQ(AddRows({0, 1}), std::vector<std::wstring>{links + L"\\Kamera.lnk"});
    EXPECT_EQ(korv::ToLower(entrytest::ReadShortcut(links + L"\\Kamera.lnk").target), korv::ToLower(appFile));
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"The shortcut for \"Unbekannt\" could not be created."});
    EXPECT_FALSE(korvtest::FileExists(links + L"\\Unbekannt.lnk"));
}

// The host's own reader of shell links (lnkinfo, package liblnk-utils) agrees
// with the shell on what the shortcuts point at.
TEST_F(NewEntry, TheHostsLnkinfoReadsTheShortcutsTargets) {
    if (!korvtest::RunningUnderWine()) GTEST_SKIP() << "reads the shortcuts on the host";
    // Z: is where Wine shows the host's file system, so this tests for the host's own program.
    if (GetFileAttributesW(L"Z:\\usr\\bin\\lnkinfo") == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "lnkinfo is not installed (scripts/deps.sh test)";
    const FoundEntry program = Program(L"Rechner", dir / L"prog\\rechner.exe");
    const FoundEntry folder = FolderEntry(L"Projekte", dir / L"Projekte");
    snapshot = {program, folder};
    ASSERT_EQ(AddRows({0, 1}).size(), 2u);
    // The empty working folder is written as std::wstring() because both tuples must have the same
    // type for the braced list to compile.
    for (const auto& [link, target, workingFolder] :
         {std::tuple{links + L"\\Rechner.lnk", program.path, dir / L"prog"},
          std::tuple{links + L"\\Projekte.lnk", folder.path, std::wstring()}}) {
        const std::wstring out = link + L".txt";
        const std::wstring done = link + L".done";
        // The shell creates the .txt file before lnkinfo has written to it, so waiting for that
        // one could read half an output. The .done file is touched afterwards, and after a
        // semicolon, so it also appears when lnkinfo fails and the test then fails on the text
        // instead of the wait. Paths stand in single quotes and so must not contain one.
        const std::string command = "lnkinfo '" + korvtest::HostPathOf(link) + "' > '" + korvtest::HostPathOf(out) +
                                    "' 2>&1; touch '" + korvtest::HostPathOf(done) + "'";
        ASSERT_TRUE(korvtest::StartHostCommand(L"Z:\\bin\\sh -c \"" + korv::Utf8ToWide(command) + L"\""));
        ASSERT_TRUE(korvtest::WaitForFile(done, korvtest::kWaitLimitMs));
        // The whole output is lowered, labels included, which is why the label below is searched
        // in lower case.
        const std::wstring text = korv::ToLower(korv::Utf8ToWide(korvtest::ReadBytes(out)));
        SCOPED_TRACE(korv::WideToUtf8(text));
        EXPECT_NE(text.find(korv::ToLower(target)), std::wstring::npos);
        // For a folder the label itself must be missing, since an empty working folder is not
        // stored in the shortcut.
        if (workingFolder.empty())
            EXPECT_EQ(text.find(L"working directory"), std::wstring::npos);
        else
            EXPECT_NE(text.find(L"working directory\t\t: " + korv::ToLower(workingFolder)), std::wstring::npos);
    }
}

TEST(GroupUrlLines, TrimmedWebAddressesEachExactTextOnce) {
    const std::wstring text =
        L"  https://example.org/a  \r\nftp://files.example.org\r\n\r\nkein link\nC:\\Dokumente\n"
        L"https://example.org/a\nHTTPS://EXAMPLE.ORG/a\nhttp://mit leer.example\n\thttp://tab.example\t\r\nhttp://";
    EXPECT_EQ(korv::GroupUrlLines(text),
              (std::vector<std::wstring>{L"https://example.org/a", L"ftp://files.example.org", L"HTTPS://EXAMPLE.ORG/a",
                                         L"http://tab.example"}));
    EXPECT_TRUE(korv::GroupUrlLines(L"").empty());
}

TEST_F(NewEntry, TheGroupPageWritesAGroupFileOfItsWebAddresses) {
    korvtest::LogScope log;
    ASSERT_TRUE(korv::EnsureDirectory(links));
    // Runs one whole session of the group page. A dialog that did not close with OK gives an empty
    // list, so the callers assert on the list before they use its first element.
    auto makeGroup = [&](const std::wstring& name, const std::wstring& urls) {
        CNewEntryDlg dialog(links, nullptr, L"");
        const INT_PTR result = Run(dialog, [&](HWND hwnd) {
            dialog.SelectPage(1);
            Type(hwnd, korv::kGroupNameId, L"   ");
            EXPECT_FALSE(Enabled(hwnd, IDOK)) << "a name of blanks";
            Type(hwnd, korv::kGroupNameId, name);
            EXPECT_TRUE(Enabled(hwnd, IDOK));
            Type(hwnd, korv::kGroupUrlsId, urls);
            Click(hwnd, IDOK);
        });
        return result == IDOK ? dialog.CreatedPaths() : std::vector<std::wstring>{};
    };
    // The name is trimmed and its colon replaced, giving "Morgens_ Nachrichten". Of the three
    // lines, "notiz" is no web address and the last equals the first once trimmed, so one address
    // is left.
    const std::vector<std::wstring> first =
        makeGroup(L"  Morgens: Nachrichten  ", L"https://news.example\r\nnotiz\r\n https://news.example \r\n");
    ASSERT_EQ(first, std::vector<std::wstring>{links + L"\\Morgens_ Nachrichten.korvgroup"});
    EXPECT_EQ(korv::ReadGroupItems(first[0]), std::vector<std::wstring>{L"https://news.example"});
    EXPECT_EQ(log.Count(L"Gruppe angelegt: " + first[0]), 1);

    // The same name again must not replace the first group: the new file gets " (2)", and the last
    // check reads the first file once more.
    const std::vector<std::wstring> second = makeGroup(L"Morgens: Nachrichten", L"");
    ASSERT_EQ(second, std::vector<std::wstring>{links + L"\\Morgens_ Nachrichten (2).korvgroup"});
    EXPECT_TRUE(korvtest::FileExists(second[0])) << "written even without addresses";
    EXPECT_TRUE(korv::ReadGroupItems(second[0]).empty());
    EXPECT_EQ(korv::ReadGroupItems(first[0]), std::vector<std::wstring>{L"https://news.example"}) << "left alone";
}

TEST_F(NewEntry, AGroupOrScriptThatCannotBeWrittenKeepsTheDialogOpenWithoutAMessage) {
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"Blockiert", "a file where the folder should be"));
    struct Case {
        int page;
        int nameId;
        const wchar_t* logLine;
    };
    const Case cases[] = {
        {1, korv::kGroupNameId, L"Gruppe nicht anlegbar: "},
        {2, korv::kScriptNameId, L"Script nicht anlegbar: "},
    };
    for (const Case& c : cases) {
        // A new log scope per round, so that each case counts only its own line.
        korvtest::LogScope log;
        CNewEntryDlg dialog(dir / L"Blockiert", nullptr, L"");
        bool stayed = false;
        Run(dialog, [&](HWND hwnd) {
            dialog.SelectPage(c.page);
            Type(hwnd, c.nameId, L"Sichern");
            Click(hwnd, IDOK);
            // Asked inside the callback and right after the click, because once Run has returned
            // there is no window left to ask.
            stayed = IsWindowVisible(hwnd) != FALSE;
        });
        EXPECT_TRUE(stayed) << c.page;
        EXPECT_TRUE(dialog.CreatedPaths().empty());
        const std::wstring extension = c.page == 1 ? L".korvgroup" : L".korvscript";
        // The slash binds tighter than the plus, so the path is joined first and then put behind
        // the log text. The line has to name the full path that was tried.
        EXPECT_EQ(log.Count(c.logLine + dir / (L"Blockiert\\Sichern" + extension)), 1);
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(NewEntry, WithEveryNumberedNameTakenTheGroupPageReportsFailureAndOverwritesNothing) {
    ASSERT_TRUE(korv::EnsureDirectory(links));
    ASSERT_TRUE(korvtest::WriteBytes(links + L"\\Voll.korvgroup", "alt"));
    // With the plain name this takes 999 names, every one up to "Voll (999)". The group page then
    // has no free name left and must give up.
    for (int n = 2; n <= 999; ++n)
        ASSERT_TRUE(korvtest::WriteBytes(links + L"\\Voll (" + std::to_wstring(n) + L").korvgroup", "alt"));
    CNewEntryDlg dialog(links, nullptr, L"");
    const INT_PTR result = Run(dialog, [&](HWND hwnd) {
        dialog.SelectPage(1);
        Type(hwnd, korv::kGroupNameId, L"Voll");
        Click(hwnd, IDOK);
    });
    EXPECT_NE(result, IDOK);
    // The last numbered name is the one a faulty search would most likely settle on, so its old
    // content is what gets checked.
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\Voll (999).korvgroup"), "alt");
}

}  // namespace

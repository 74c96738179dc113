// The search of the running main window over a temporary data folder and
// temporary desktops: the rows it hands the dialog, typed queries, notes of
// the notes areas, and what Open, Show area and a second request do.
#include "AreaShellFixture.h"

#include "app/AppMessages.h"
#include "app/SearchRows.h"
#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "core/ShellOpen.h"
#include "dialogs/main/SearchDlg.h"
#include "fw/DialogSeam.h"
#include "fw/FormatText.h"
#include "fw/ShellIcon.h"
#include "notes/store/NoteFrontMatter.h"
#include "support/DialogDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using apptest::Area;
using apptest::AreaShell;
using korv::AreaCfg;
using korv::CMainWnd;
using korv::SearchItem;
using korvtest::Click;
using korvtest::ListCell;
using korvtest::ListRows;
using korvtest::PumpUntil;
using korvtest::SelectListRows;

TEST(ItemDisplayName, DropsOneShortcutEndingUnlessThatIsTheWholeName) {
    struct Case {
        const wchar_t* path;
        const wchar_t* name;
    };
    // Only the last ending goes, so "a.url.lnk" becomes "a.url", and upper case counts as well.
    // ".url" and ".lnk" stay whole, since dropping the ending would leave an empty name. A forward
    // slash also ends the folder part, and a path without any separator is its own name.
    for (const Case& c :
         {Case{L"C:\\Desktop\\Editor.lnk", L"Editor"}, Case{L"C:\\a.LNK", L"a"}, Case{L"C:\\Netz\\Seite.URL", L"Seite"},
          Case{L"C:\\Netz\\.url", L".url"}, Case{L"C:\\x\\.lnk", L".lnk"}, Case{L"C:\\x\\a.url.lnk", L"a.url"},
          Case{L"C:\\x\\Bericht.pdf", L"Bericht.pdf"}, Case{L"D:/y/z.lnk", L"z"}, Case{L"Ordner", L"Ordner"}})
        EXPECT_EQ(korv::ItemDisplayName(c.path), c.name) << c.path;
}

// The rows the dialog shows: name, area text, area id.
struct Row {
    std::wstring name;
    std::wstring path;
    std::wstring area;
    // Empty for rows that no live area can show: items of another configuration and files on the
    // desktops.
    std::wstring id;
    bool operator==(const Row&) const = default;
};

// gtest prints a Row through this when a comparison fails. Its stream is narrow, so the wide text
// is turned into UTF-8.
std::ostream& operator<<(std::ostream& out, const Row& r) {
    return out << korv::WideToUtf8(r.name + L" | " + r.path + L" | " + r.area + L" | " + r.id);
}

class MainSearch : public AreaShell {
protected:
    void SetUp() override {
        // The base fixture is set up first; the portal folder is then there for every test of this
        // class.
        AreaShell::SetUp();
        ASSERT_TRUE(korv::EnsureDirectory(files.Path() + L"\\Portal"));
    }

    // Creates the file for real, because the search leaves out items whose file does not exist.
    // Returns the full path as the tests put it into a tab.
    std::wstring File(const std::wstring& name) {
        const std::wstring path = files / name;
        EXPECT_TRUE(korvtest::WriteBytes(path, "x")) << korv::WideToUtf8(path);
        return path;
    }

    // Replaces the whole tab list, so the tabs given are exactly those the area has.
    static AreaCfg WithTabs(AreaCfg a, std::vector<korv::AreaTab> tabs) {
        a.tabs = std::move(tabs);
        return a;
    }

    static korv::AreaTab Tab(std::vector<std::wstring> items, std::wstring portal = L"") {
        korv::AreaTab t;
        t.items = std::move(items);
        t.portal = std::move(portal);
        return t;
    }

    // Writes the note straight to disk in the application's own format, past the main window,
    // which has to find it or notice the change by itself. The id is both a field of the note and
    // its file name, and the two have to agree.
    void WriteNote(const std::wstring& areaId, const std::wstring& id, const std::wstring& title,
                   const std::wstring& body, std::vector<std::wstring> tags = {}, const std::wstring& lock = L"") {
        korv::Note note;
        note.id = id;
        note.title = title;
        note.body = body;
        note.tags = std::move(tags);
        note.lock = lock;
        note.created = 1700000000;
        note.modified = 1700000000;
        const std::wstring folder = data / (L"Notes\\" + areaId);
        ASSERT_TRUE(korv::EnsureDirectory(folder));
        ASSERT_TRUE(korv::WriteFileAtomic(folder + L"\\" + id + L".md", korv::NoteFrontMatter::Write(note)));
    }

    // Opens the search through its command with `act` as the user.
    void Search(CMainWnd& w, const std::function<void(HWND, korv::CSearchDlg&)>& act) {
        fw::DialogSeam::Handlers answer;
        // Runs in place of the user once the dialog is up. `act` has to close the dialog, since
        // the wait at the end of Search lasts until the search is no longer open. A failed ASSERT
        // in here leaves only this lambda.
        answer.modal = [&](HWND dialog) {
            ++dialogs;
            auto* search = dynamic_cast<korv::CSearchDlg*>(fw::Dialog::FromHwnd(dialog));
            ASSERT_NE(search, nullptr);
            // The rows and the notes join the open dialog as they are ready.
            ASSERT_TRUE(PumpUntil([&] { return !w.SearchBusy(); }, apptest::kWaitMs));
            act(dialog, *search);
        };
        // In place before the command is posted, and alive until the dialog has closed, because
        // the dialog finds its handler through it.
        fw::DialogSeam seam(answer);
        // Posted so that the command is picked up by the pump below, as it would be from the
        // running message loop.
        PostMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdSearch, 0);
        ASSERT_TRUE(PumpUntil([&] { return dialogs > 0 && !w.SearchOpen(); }, apptest::kWaitMs));
    }

    // Turns items into comparable rows and checks on the way that none of them is a note: the two
    // fields that only notes fill have to be empty.
    static std::vector<Row> RowsOf(const std::vector<SearchItem>& items) {
        std::vector<Row> rows;
        for (const SearchItem& i : items) {
            EXPECT_TRUE(i.noteId.empty());
            EXPECT_TRUE(i.location.empty());
            rows.push_back(Row{i.name, i.path, i.areaTitle, i.areaId});
        }
        return rows;
    }

    // Declared before the seams that hand out their paths. Members are destroyed in reverse order,
    // so the seams go first and the folders after them.
    korvtest::TempDir files;
    korvtest::TempDir desktop;
    korvtest::TempDir publicDesktop;
    // Sends the search to the temporary desktops, so files on the real ones cannot get into the
    // expected rows. Any other known folder gets an empty path.
    korv::KnownFolderSeam folders{[this](const KNOWNFOLDERID& id) -> std::wstring {
        if (IsEqualGUID(id, FOLDERID_Desktop)) return desktop.Path();
        if (IsEqualGUID(id, FOLDERID_PublicDesktop)) return publicDesktop.Path();
        return L"";
    }};
    // Answers -1 for every path, so the rows do not depend on the icons of the machine.
    fw::SystemIconIndexSeam icons{[](const std::wstring&) { return -1; }};
    std::vector<korv::ShellOpenRequest> opened;
    std::set<std::wstring> failing;
    // Records each request instead of opening anything. It records before it decides, so a request
    // that is made to fail is in opened too.
    korv::ShellOpenSeam shell{[this](const korv::ShellOpenRequest& r) {
        opened.push_back(r);
        return !failing.count(r.path);
    }};
    int dialogs = 0;
};

TEST_F(MainSearch, RowsCoverEveryConfigurationAndBothDesktopsOncePerPath) {
    const std::wstring a = File(L"a.txt");
    const std::wstring b = File(L"b.txt");
    const std::wstring c = File(L"c.txt");
    const std::wstring d = File(L"d.txt");
    const std::wstring editor = File(L"Editor.lnk");
    const std::wstring inPortal = files / L"Portal\\p.txt";
    ASSERT_TRUE(korvtest::WriteBytes(inPortal, "x"));
    // Never created, so it must not get a row although the first tab lists it.
    const std::wstring missing = files / L"weg.txt";
    // Lies on the desktop and is also an item of the first tab. One row per path means that it
    // appears with its area and not again among the desktop files.
    const std::wstring placed = desktop / L"Platziert.txt";
    ASSERT_TRUE(korvtest::WriteBytes(placed, "x"));
    ASSERT_TRUE(korvtest::WriteBytes(desktop / L"Brief.docx", "x"));
    ASSERT_TRUE(korv::EnsureDirectory(desktop / L"Ordner"));
    ASSERT_TRUE(korvtest::WriteBytes(desktop / L"geheim.txt", "x"));
    // Hidden files on the desktop are left out, and so are those with the system attribute, as for
    // desktop.ini below.
    ASSERT_TRUE(SetFileAttributesW((desktop / L"geheim.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(korvtest::WriteBytes(desktop / L"desktop.ini", "x"));
    ASSERT_TRUE(SetFileAttributesW((desktop / L"desktop.ini").c_str(), FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(korvtest::WriteBytes(publicDesktop / L"Öffentlich.url", "x"));

    korv::AreaTab first = Tab({a, missing, editor, placed});
    // The item's own display name goes before the one made from the path, which would be "Editor".
    first.SetDisplayName(editor, L"Mein Editor");
    // The second tab repeats a.txt in lower case; paths are compared without regard to case, so it
    // adds only b.txt. The third tab is a portal, and the p.txt in its folder gets no row.
    const AreaCfg shown = WithTabs(Area(L"a1", 60, 60, 200, 150),
                                   {first, Tab({b, korv::ToLower(a)}), Tab({}, files.Path() + L"\\Portal")});
    AreaCfg hidden = WithTabs(Area(L"a2", 300, 60, 200, 150), {Tab({c})});
    // A hidden area still contributes its items, with its id.
    hidden.hidden = true;
    // b.txt is already taken by the active configuration, so only d.txt remains from here.
    const AreaCfg elsewhere = WithTabs(Area(L"z1", 60, 300, 200, 150), {Tab({b, d})});
    CMainWnd& w = Start({shown, hidden}, [&](korv::Config& cfg) {
        // The active profile p1 has an empty area list of its own. Its rows still come out under
        // "Start", so they are built from the running configuration's areas and take just the name
        // from the profile.
        cfg.profiles = {korv::Profile{L"p1", L"Start", {}, {}}, korv::Profile{L"p2", L"Zweit", {elsewhere}, {}}};
        cfg.activeProfile = L"p1";
    });

    std::vector<SearchItem> items;
    Search(w, [&](HWND dialog, korv::CSearchDlg& search) {
        // Copied out, since the dialog and its results end with the click on Cancel.
        items = search.Results().Items();
        Click(dialog, IDCANCEL);
    });
    const std::wstring start = L"Start \u203A ";
    const std::vector<Row> areaRows = {
        {L"a.txt", a, start + L"Titel a1", L"a1"},
        {L"Mein Editor", editor, start + L"Titel a1", L"a1"},
        {L"Platziert.txt", placed, start + L"Titel a1", L"a1"},
        {L"b.txt", b, start + L"Titel a1", L"a1"},
        {L"c.txt", c, start + L"Titel a2", L"a2"},
        {L"d.txt", d, L"Zweit \u203A Titel z1", L""},
    };
    std::vector<Row> rows = RowsOf(items);
    // Guards the iterator arithmetic below, which would run past the end if there were fewer rows.
    ASSERT_GE(rows.size(), areaRows.size());
    // The order matters here: the active configuration area by area and tab by tab, then the other
    // profiles, then the desktops.
    EXPECT_EQ(std::vector<Row>(rows.begin(), rows.begin() + areaRows.size()), areaRows);
    std::vector<Row> desktopRows(rows.begin() + areaRows.size(), rows.end());
    // The user's desktop before the public one; within a folder, the listing's order.
    ASSERT_EQ(desktopRows.size(), 3u);
    EXPECT_EQ(desktopRows.back(), (Row{L"Öffentlich", publicDesktop / L"Öffentlich.url", L"Desktop", L""}));
    desktopRows.pop_back();
    // The listing order of a folder is not fixed, so the rows of the user's desktop are sorted
    // before they are compared.
    std::sort(desktopRows.begin(), desktopRows.end(), [](const Row& x, const Row& y) { return x.name < y.name; });
    EXPECT_EQ(desktopRows, (std::vector<Row>{{L"Brief.docx", desktop / L"Brief.docx", L"Desktop", L""},
                                             {L"Ordner", desktop / L"Ordner", L"Desktop", L""}}));
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(w.SearchOpen());
}

TEST_F(MainSearch, TypedQueriesAsATable) {
    std::vector<std::wstring> many;
    // One more than the 500 rows the list shows at most. With the two files of the other area
    // there are 503 items in all.
    for (int i = 0; i < 501; ++i)
        many.push_back(File(L"Beleg " + std::to_wstring(i) + L".pdf"));
    const std::wstring mueller = File(L"Müller Rechnung 2024.pdf");
    const std::wstring plan = File(L"Urlaubsplan.xlsx");
    AreaCfg belege = WithTabs(Area(L"belege", 60, 60, 200, 150), {Tab(many)});
    belege.title = L"Belege";
    AreaCfg misc = WithTabs(Area(L"misc", 300, 60, 200, 150), {Tab({mueller, plan})});
    misc.title = L"Verschiedenes";
    CMainWnd& w = Start({belege, misc});

    struct Case {
        const wchar_t* query;
        // What the list holds, against matches, which counts every hit, including those beyond the
        // limit.
        int rows;
        int matches;
        const wchar_t* first;
    };
    // Every word has to match, in any order, in the name, the path or the area title. Case and
    // umlaut dots do not matter: "rechnung muller" finds "Müller Rechnung 2024.pdf". "urlaub
    // beleg" finds nothing, because no single item has both words.
    const Case cases[] = {
        {L"", 500, 503, L"Beleg 0.pdf"},
        {L"beleg", 500, 501, L"Beleg 0.pdf"},
        // The number with its ending: the temporary folder's name has digits of its own.
        {L"BELEGE 250.pdf", 1, 1, L"Beleg 250.pdf"},
        {L"rechnung muller", 1, 1, L"Müller Rechnung 2024.pdf"},
        {L"MÜLLER 2024 verschiedenes", 1, 1, L"Müller Rechnung 2024.pdf"},
        {L"verschiedenes", 2, 2, L"Müller Rechnung 2024.pdf"},
        {L"urlaub beleg", 0, 0, L""},
        {L"gibt es nicht", 0, 0, L""},
    };
    Search(w, [&](HWND dialog, korv::CSearchDlg&) {
        for (const Case& c : cases) {
            // The cases share one open dialog, so each query also shows that nothing of the one
            // before is left over.
            korvtest::Type(dialog, korv::kSearchQueryId, c.query);
            HWND list = GetDlgItem(dialog, korv::kSearchListId);
            EXPECT_EQ(ListRows(list), c.rows) << c.query;
            std::wstring count = fw::FormatText(korv::Tr(306), {c.matches});
            // The number of rows is added only when the list is cut off: "beleg" has 501 hits and
            // 500 rows, so " (500)" follows the count.
            if (c.rows < c.matches) count += L" (" + std::to_wstring(c.rows) + L")";
            EXPECT_EQ(korvtest::ItemTextOf(dialog, korv::kSearchCountId), count) << c.query;
            EXPECT_EQ(ListCell(list, 0, 0), c.first) << c.query;
        }
        Click(dialog, IDCANCEL);
    });
}

TEST_F(MainSearch, NotesFollowTheItemsAndAnOpenedNoteIsShownInItsAreaAfterwards) {
    const std::wstring recipe = File(L"Brotrezept.txt");
    // The notes area is a free window: Wine's rich edit control blocks once it
    // is embedded in the stand-in shell's window, which belongs to another process.
    AreaCfg notesArea = Area(L"n1", 300, 60, 240, 200, L"notes");
    notesArea.onTop = true;
    CMainWnd& w = Start({WithTabs(Area(L"a1", 60, 60, 200, 150), {Tab({recipe})}), notesArea});
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Einkauf", L"Milch und Brot\n");
    // Locked and untitled: it has no label of its own, only its tags are searched.
    WriteNote(L"n1", L"aaaaaaaaaaa2", L"", L"AQAAANCMnd8BFdERjHoAwE", {L"Vorrat"}, L"dpapi");
    // Contains the word in neither title nor text, so it shows that notes are filtered and not
    // just listed.
    WriteNote(L"n1", L"aaaaaaaaaaa3", L"Ohne Treffer", L"Nichts\n");
    CAreaWnd* notes = w.FindAreaWnd(L"n1");
    ASSERT_NE(notes, nullptr);
    // Starting from zero, any later flash can only come from the opened note.
    ASSERT_EQ(notes->FlashCounter(), 0);

    std::vector<SearchItem> shown;
    Search(w, [&](HWND dialog, korv::CSearchDlg& search) {
        // Matches the name of the text file and the body of "Einkauf", where the word stands with
        // a capital. The item comes first and the note after it, so the note is row 1, the one
        // selected below.
        korvtest::Type(dialog, korv::kSearchQueryId, L"brot");
        for (size_t r = 0; r < search.Results().ShownCount(); ++r)
            shown.push_back(search.Results().Shown(r));
        HWND list = GetDlgItem(dialog, korv::kSearchListId);
        ASSERT_EQ(ListRows(list), 2);
        SelectListRows(list, {1});
        Click(dialog, IDOK);
    });
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].path, recipe);
    EXPECT_EQ(shown[1].name, L"Einkauf");
    EXPECT_EQ(shown[1].noteId, L"aaaaaaaaaaa1");
    EXPECT_EQ(shown[1].areaId, L"n1");
    EXPECT_EQ(shown[1].areaTitle, L"Standard \u203A Titel n1");
    // For a note, location carries the passage around the hit, here from the body and not from the
    // title.
    EXPECT_NE(shown[1].location.find(L"Brot"), std::wstring::npos);
    EXPECT_EQ(shown[1].path, data / L"Notes\\n1\\aaaaaaaaaaa1.md");
    EXPECT_TRUE(opened.empty()) << "a note is not opened by the shell";
    EXPECT_GT(notes->FlashCounter(), 0) << "the notes area was flashed after the search closed";

    std::vector<std::wstring> names;
    Search(w, [&](HWND dialog, korv::CSearchDlg& search) {
        korvtest::Type(dialog, korv::kSearchQueryId, L"vorrat");
        // The locked note is found by its tag and listed under a general label, as it has no title
        // to show.
        for (const SearchItem& n : search.Results().NoteResults())
            names.push_back(n.name);
        Click(dialog, IDCANCEL);
    });
    EXPECT_EQ(names, std::vector<std::wstring>{korv::Tr(1165)});
}

TEST_F(MainSearch, OpenOpensEverySelectedRowSkippingAFailureAndShowAreaFlashesOnlyLiveAreas) {
    const std::wstring a = File(L"a.txt");
    const std::wstring b = File(L"b.txt");
    const std::wstring c = File(L"c.txt");
    const std::wstring z = File(L"z.txt");
    const AreaCfg elsewhere = WithTabs(Area(L"z1", 60, 300, 200, 150), {Tab({z})});
    CMainWnd& w = Start({WithTabs(Area(L"a1", 60, 60, 200, 150), {Tab({a, b, c})})}, [&](korv::Config& cfg) {
        cfg.profiles = {korv::Profile{L"p1", L"Start", {}, {}}, korv::Profile{L"p2", L"Zweit", {elsewhere}, {}}};
        cfg.activeProfile = L"p1";
    });
    CAreaWnd* area = w.FindAreaWnd(L"a1");
    ASSERT_NE(area, nullptr);
    // b.txt sits between two files that open, so a run that stopped at the failure would never ask
    // for c.txt.
    failing = {b};
    // Starts with the value the test rejects, so it also fails if the dialog part never gets as
    // far as asking.
    bool showAreaForOther = true;
    int flashAfterShow = 0;
    Search(w, [&](HWND dialog, korv::CSearchDlg&) {
        HWND list = GetDlgItem(dialog, korv::kSearchListId);
        ASSERT_EQ(ListRows(list), 4);
        // Row 3 is z.txt from the other profile. Its area has no window at the moment, so Show
        // area has to be disabled for it.
        SelectListRows(list, {3});
        showAreaForOther = korvtest::Enabled(dialog, korv::kSearchShowAreaId);
        SelectListRows(list, {1});
        // Show area leaves the dialog open, which is why the test can go on selecting rows and
        // clicking afterwards. The counter is read before OK, so the flash is known to come from
        // this button.
        Click(dialog, korv::kSearchShowAreaId);
        flashAfterShow = area->FlashCounter();
        SelectListRows(list, {0, 1, 2});
        Click(dialog, IDOK);
    });
    EXPECT_FALSE(showAreaForOther) << "an item of another configuration";
    EXPECT_GT(flashAfterShow, 0);
    // Three requests, in the order of the rows: the failed one was made like the others, and it is
    // reported only in the log.
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[0].path, a);
    EXPECT_EQ(opened[1].path, b);
    EXPECT_EQ(opened[2].path, c);
    EXPECT_TRUE(apptest::LogHas(Log(), L"Öffnen fehlgeschlagen: " + b));
}

// The notes are read in the background and followed as their files change: a
// note saved while the search is open joins what the typed query shows.
TEST_F(MainSearch, ANoteSavedWhileTheSearchIsOpenJoinsItsResults) {
    AreaCfg notesArea = Area(L"n1", 300, 60, 240, 200, L"notes");
    notesArea.onTop = true;
    // Written before the start, so this note belongs to the first reading; the second one is
    // written later, with the dialog open.
    WriteNote(L"n1", L"aaaaaaaaaaa1", L"Einkauf", L"Milch\n");
    CMainWnd& w = Start({notesArea});
    Search(w, [&](HWND dialog, korv::CSearchDlg&) {
        HWND list = GetDlgItem(dialog, korv::kSearchListId);
        korvtest::Type(dialog, korv::kSearchQueryId, L"hefe");
        // The word is in no note yet, so the row that appears below can only come from the file
        // written next.
        EXPECT_EQ(ListRows(list), 0);
        WriteNote(L"n1", L"aaaaaaaaaaa4", L"Backen", L"Hefe und Mehl\n");
        // The query is not typed again: the list has to update itself when the new note is
        // noticed.
        EXPECT_TRUE(PumpUntil([&] { return ListRows(list) == 1; }, apptest::kWaitMs));
        EXPECT_EQ(ListCell(list, 0, 0), L"Backen");
        // The first note can still be found, so the new one joined the others and did not replace
        // them.
        korvtest::Type(dialog, korv::kSearchQueryId, L"milch");
        EXPECT_EQ(ListCell(list, 0, 0), L"Einkauf");
        Click(dialog, IDCANCEL);
    });
}

TEST_F(MainSearch, ASecondRequestWhileTheSearchIsOpenIsIgnored) {
    CMainWnd& w = Start({Area(L"a1", 60, 60, 200, 150)});
    bool openInside = false;
    Search(w, [&](HWND dialog, korv::CSearchDlg&) {
        openInside = w.SearchOpen();
        // Both ways to ask for the search, the command and the hotkey with id 2, are sent and not
        // posted, so they are dealt with while the dialog is still open.
        SendMessageW(w.Hwnd(), WM_COMMAND, korv::kCmdSearch, 0);
        SendMessageW(w.Hwnd(), WM_HOTKEY, 2, 0);
        Click(dialog, IDCANCEL);
    });
    // Lets messages that are still queued run, so a request that was only put off would have its
    // chance before the checks.
    korvtest::PumpPending();
    EXPECT_TRUE(openInside);
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(w.SearchOpen());
}

TEST_F(MainSearch, OpenFolderAsksTheShellToShowTheItemInItsFolder) {
    const std::wstring a = File(L"a.txt");
    CMainWnd& w = Start({WithTabs(Area(L"a1", 60, 60, 200, 150), {Tab({a})})});
    Search(w, [&](HWND dialog, korv::CSearchDlg&) {
        // No row is selected by hand: the only row is already the one the button works on. The
        // dialog stays open, so Cancel has to close it.
        Click(dialog, korv::kSearchOpenFolderId);
        Click(dialog, IDCANCEL);
    });
    ASSERT_EQ(opened.size(), 1u);
    // The request carries the path of the item and not of its folder; the verb tells the shell to
    // select it there instead of opening it.
    EXPECT_EQ(opened[0].verb, korv::kShellVerbSelect);
    EXPECT_EQ(opened[0].path, a);
}

}  // namespace

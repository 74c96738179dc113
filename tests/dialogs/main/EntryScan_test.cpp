// Scanning the desktops and Start menus of the program-entry index on
// temporary folders with real shortcuts.
#include "dialogs/main/EntryScan.h"

#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "core/Texts.h"
#include "fw/ComPtr.h"
#include "fw/ComScope.h"
#include "support/HostProcess.h"
#include "support/TempDir.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using korv::EntryRoot;
using korv::FoundEntry;

// Fills two desktops and two Start menus in a temporary folder with real files, folders, shortcuts
// and folder links, and compares what ScanEntryRoots returns with the rows each rule should leave.
// The fixture starts COM, makes the four places and names them in Roots(), and the tests add their
// files before scanning. The order of the places matters, because the first entry of a name wins
// over later ones. The last tests call the parts around the scan on their own: the list of places,
// de-duplication with sorting, the stripping of shortcut extensions, and the entries of the apps
// folder.
bool MakeShortcut(const std::wstring& path, const std::wstring& target) {
    fw::ComPtr<IShellLinkW> link;
    // Creating the shell link needs COM on the calling thread. The fixture's com member provides
    // it for the whole test, so this helper fails when it is called without such a scope.
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid())))
        return false;
    link->SetPath(target.c_str());
    fw::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid()))) return false;
    // TRUE lets the link object take the path as its current file, which has no further effect
    // here because the object is released on return.
    return SUCCEEDED(file->Save(path.c_str(), TRUE));
}

bool MakeUrlFile(const std::wstring& path) {
    return korvtest::WriteBytes(path, "[InternetShortcut]\r\nURL=https://example.org/\r\n");
}

// One expected entry. What follows from the other values is left out: ExpectRows expects an empty
// shellTarget and takes the lower-case name as the search text.
struct Row {
    std::wstring name;
    std::wstring path;  // below the test folder
    std::wstring source;
    bool isLinkFile;
    bool isFolder;
    bool alwaysCopy;
};

// Four places as the index scans them, in the test's folder.
class EntryScanTest : public ::testing::Test {
protected:
    // Declared first, so COM starts before the other members are built and ends after they are
    // gone. The shortcuts of every test in this fixture depend on it.
    fw::ComScope com;
    // Must stay above the paths below: members are initialized in the order of declaration, and
    // each path is built from this folder.
    korvtest::TempDir dir;
    std::wstring desktop = dir / L"Desktop";
    std::wstring publicDesktop = dir / L"Public";
    std::wstring programs = dir / L"Programs";
    std::wstring commonPrograms = dir / L"Common";
    std::wstring target = dir / L"target.exe";

    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so no test scans places
        // that could not be made.
        for (const std::wstring& f : {desktop, publicDesktop, programs, commonPrograms})
            ASSERT_TRUE(korv::EnsureDirectory(f));
        ASSERT_TRUE(korvtest::WriteBytes(target, "MZ"));
    }

    // The four places in order of precedence: the user's desktop, the public one, the user's Start
    // menu, the common one. The three flags are the same within a row, all off for a desktop and
    // all on for a Start menu, so a desktop gives every kind of entry of its top level and a Start
    // menu only shortcuts, from subfolders as well.
    std::vector<EntryRoot> Roots() const {
        return {{desktop, L"D", false, false, false},
                {publicDesktop, L"D", false, false, false},
                {programs, L"S", true, true, true},
                {commonPrograms, L"S", true, true, true}};
    }

    void ExpectRows(const std::vector<FoundEntry>& got, const std::vector<Row>& want) {
        // Stops before the loop when the counts differ, since got[i] could otherwise read past the
        // end. The assertion leaves only this helper, not the calling test.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            const Row& w = want[i];
            EXPECT_EQ(got[i].name, w.name) << i;
            // Expected paths are written relative to the test folder and completed here, so the
            // table does not depend on where the temporary folder lies.
            EXPECT_EQ(got[i].path, dir / w.path) << w.name;
            EXPECT_EQ(got[i].source, w.source) << w.name;
            EXPECT_EQ(got[i].isLinkFile, w.isLinkFile) << w.name;
            EXPECT_EQ(got[i].isFolder, w.isFolder) << w.name;
            EXPECT_EQ(got[i].alwaysCopy, w.alwaysCopy) << w.name;
            EXPECT_EQ(got[i].shellTarget, L"") << w.name;
            // The search text is the lower-case form of the displayed name: "Seite.url" gives
            // "seite.url", with the stripped ".lnk" no longer in it.
            EXPECT_EQ(got[i].searchText, korv::ToLower(w.name)) << w.name;
        }
    }
};

// Twelve entries pass the filters: four from the user's desktop, two from the public one, four
// from the user's Start menu and two from the common one. EDITOR, editor and browser repeat
// earlier names without regard to case, so nine rows remain.
TEST_F(EntryScanTest, DesktopsGiveEveryEntryStartMenusOnlyTheirShortcutsDeDuplicatedAndSorted) {
    ASSERT_TRUE(MakeShortcut(desktop + L"\\Editor.lnk", target));
    ASSERT_TRUE(korv::EnsureDirectory(desktop + L"\\Projekte"));
    ASSERT_TRUE(korvtest::WriteBytes(desktop + L"\\notes.txt", "n"));
    ASSERT_TRUE(MakeUrlFile(desktop + L"\\Wiki.url"));
    // Written without a hidden or system attribute, so it is the file name that must keep it out
    // of the result.
    ASSERT_TRUE(korvtest::WriteBytes(desktop + L"\\desktop.ini", "[.ShellClassInfo]"));
    ASSERT_TRUE(korvtest::WriteBytes(desktop + L"\\Hidden.txt", "h"));
    // This file is hidden but not system, and System.txt below is system but not hidden, so each
    // attribute has to exclude a file by itself.
    ASSERT_TRUE(SetFileAttributesW((desktop + L"\\Hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(korvtest::WriteBytes(desktop + L"\\System.txt", "s"));
    ASSERT_TRUE(SetFileAttributesW((desktop + L"\\System.txt").c_str(), FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(MakeShortcut(publicDesktop + L"\\EDITOR.lnk", target)) << "same name: the user's desktop wins";
    ASSERT_TRUE(MakeShortcut(publicDesktop + L"\\Browser.lnk", target));
    ASSERT_TRUE(MakeShortcut(programs + L"\\editor.lnk", target));
    // The folder itself gets no row, since a Start menu gives only shortcuts, but it is entered:
    // Rechner comes from inside it while Liesmich.txt is left out.
    ASSERT_TRUE(korv::EnsureDirectory(programs + L"\\Zubehör"));
    ASSERT_TRUE(MakeShortcut(programs + L"\\Zubehör\\Rechner.lnk", target));
    ASSERT_TRUE(korvtest::WriteBytes(programs + L"\\Zubehör\\Liesmich.txt", "x"));
    ASSERT_TRUE(korvtest::WriteBytes(programs + L"\\Zubehör\\DESKTOP.INI", "x"));
    // Only the last extension is removed, so the name is "Seite.url" and not "Seite".
    ASSERT_TRUE(MakeShortcut(programs + L"\\Seite.url.lnk", target));
    // The content is a single letter, so the file can count as a link only through its extension.
    // Its row therefore has isLinkFile set.
    ASSERT_TRUE(korvtest::WriteBytes(programs + L"\\Tool.appref-ms", "x"));
    // Loses to Browser.lnk of the public desktop, which comes earlier in Roots(). The surviving
    // row keeps that place's path, its label D and its alwaysCopy of false.
    ASSERT_TRUE(MakeShortcut(commonPrograms + L"\\browser.lnk", target));
    ASSERT_TRUE(MakeShortcut(commonPrograms + L"\\Alles.lnk", target));

    // The order ignores case: "notes.txt" stands between "Editor" and "Projekte", where a
    // comparison by character code would put it after "Wiki".
    ExpectRows(korv::ScanEntryRoots(Roots(), 6),
               {
                   {L"Alles", L"Common\\Alles.lnk", L"S", true, false, true},
                   {L"Browser", L"Public\\Browser.lnk", L"D", true, false, false},
                   {L"Editor", L"Desktop\\Editor.lnk", L"D", true, false, false},
                   {L"notes.txt", L"Desktop\\notes.txt", L"D", false, false, false},
                   {L"Projekte", L"Desktop\\Projekte", L"D", false, true, false},
                   {L"Rechner", L"Programs\\Zubehör\\Rechner.lnk", L"S", true, false, true},
                   {L"Seite.url", L"Programs\\Seite.url.lnk", L"S", true, false, true},
                   {L"Tool", L"Programs\\Tool.appref-ms", L"S", true, false, true},
                   {L"Wiki", L"Desktop\\Wiki.url", L"D", true, false, false},
               });
}

TEST_F(EntryScanTest, StartMenuIsReadDownToSixFolderLevels) {
    std::wstring folder = programs;
    // Builds one chain, L1 inside Programs, L2 inside L1 and so on, one level deeper than the
    // limit of 6 passed to the scan. Each shortcut carries its level in its name, so the result
    // shows how far the scan got.
    for (int level = 1; level <= 7; ++level) {
        folder += L"\\L" + std::to_wstring(level);
        ASSERT_TRUE(korv::EnsureDirectory(folder));
        ASSERT_TRUE(MakeShortcut(folder + L"\\Tief " + std::to_wstring(level) + L".lnk", target));
    }
    // Desktops do not recurse at all.
    ASSERT_TRUE(korv::EnsureDirectory(desktop + L"\\Ordner"));
    ASSERT_TRUE(MakeShortcut(desktop + L"\\Ordner\\Innen.lnk", target));
    std::vector<std::wstring> names;
    for (const FoundEntry& e : korv::ScanEntryRoots(Roots(), 6))
        names.push_back(e.name);
    // "Tief 6" lies six folders below Programs and is still found, while "Tief 7" is beyond the
    // limit. "Ordner" is listed as a desktop entry, but "Innen" inside it is not.
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"Ordner", L"Tief 1", L"Tief 2", L"Tief 3", L"Tief 4", L"Tief 5", L"Tief 6"}));
}

TEST_F(EntryScanTest, FolderLinksAreListedButNeverEntered) {
    // A tree outside the places, and a Start-menu folder that leads into it.
    const std::wstring foreign = dir / L"Fremd";
    // The foreign tree has a shortcut at its top and one a level down, so entering the link even
    // one level would add a name to the result.
    ASSERT_TRUE(korv::EnsureDirectory(foreign + L"\\Tief"));
    ASSERT_TRUE(MakeShortcut(foreign + L"\\Fremd.lnk", target));
    ASSERT_TRUE(MakeShortcut(foreign + L"\\Tief\\Ganz fremd.lnk", target));
    ASSERT_TRUE(MakeShortcut(programs + L"\\Eigen.lnk", target));
    const std::wstring menuLink = programs + L"\\Verweis";
    const std::wstring desktopLink = desktop + L"\\Ordnerverweis";
    // A second temporary folder, so whatever the helper puts there stays out of the scanned
    // places.
    korvtest::TempDir scratch;
    for (const std::wstring& link : {menuLink, desktopLink}) {
        ASSERT_TRUE(korvtest::MakeFolderLink(link, foreign, scratch.Path()));
        // Makes sure the helper made a real link. With an ordinary folder the test would say
        // nothing about how links are treated.
        ASSERT_NE(GetFileAttributesW(link.c_str()) & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    }
    // A loop back into the Start menu as well.
    ASSERT_TRUE(korvtest::MakeFolderLink(programs + L"\\Schleife", programs, scratch.Path()));
    // Shows that the target can be reached through the link, so a missing "Fremd" in the result
    // comes from the scan and not from a dead link.
    ASSERT_TRUE(korvtest::FileExists(menuLink + L"\\Fremd.lnk")) << "the link leads into the tree";
    std::vector<std::wstring> names;
    for (const FoundEntry& e : korv::ScanEntryRoots(Roots(), 6))
        names.push_back(e.name);
    // The desktop lists its link like any other entry. The Start menu lists neither of its links,
    // since they are not shortcuts, and nothing behind any of the three appears.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Eigen", L"Ordnerverweis"}));
}

TEST_F(EntryScanTest, AScanStopsWhenItIsToldTo) {
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(korvtest::WriteBytes(desktop + L"\\Datei " + std::to_wstring(i) + L".txt", "x"));
    int asked = 0;
    // The callback answers false five times and true on the sixth call, so asked ends at 6. A
    // seventh call would mean the scan went on after the stop.
    const std::vector<FoundEntry> cut = korv::ScanEntryRoots(Roots(), 6, [&asked] { return ++asked > 5; });
    EXPECT_EQ(asked, 6) << "asked before every entry, and no more once it said stop";
    // An upper bound only: five questions were answered with "go on", and a question need not lead
    // to an entry.
    EXPECT_LE(cut.size(), 5u);
    // A stop at the first question gives an empty result. The next line scans the same files
    // without a callback and gets all 20, as their names differ.
    EXPECT_EQ(korv::ScanEntryRoots(Roots(), 6, [] { return true; }).size(), 0u);
    EXPECT_EQ(korv::ScanEntryRoots(Roots(), 6).size(), 20u);
}

TEST_F(EntryScanTest, MissingAndUnresolvedPlacesGiveNothing) {
    ASSERT_TRUE(MakeShortcut(programs + L"\\Da.lnk", target));
    // The first two places are made unusable and the Start menus left alone. A place that cannot
    // be read must be skipped without ending the scan, so Da.lnk in the third one is still found.
    std::vector<EntryRoot> roots = Roots();
    roots[0].folder = L"";
    roots[1].folder = dir / L"gibt es nicht";
    const std::vector<FoundEntry> entries = korv::ScanEntryRoots(roots, 6);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, L"Da");
    EXPECT_TRUE(korv::ScanEntryRoots({}, 6).empty());
}

TEST(EntryRootFolders, KnownFoldersInOrderWithLabelsOfTheUiLanguage) {
    // Replaces the lookup of known folders while the object lives. An id other than the four
    // expected ones gets "C:\other", so asking for a wrong folder shows up in the comparison
    // below.
    korv::KnownFolderSeam folders([](const KNOWNFOLDERID& id) -> std::wstring {
        if (IsEqualGUID(id, FOLDERID_Desktop)) return L"C:\\D1";
        if (IsEqualGUID(id, FOLDERID_PublicDesktop)) return L"";
        if (IsEqualGUID(id, FOLDERID_Programs)) return L"C:\\P1";
        if (IsEqualGUID(id, FOLDERID_CommonPrograms)) return L"C:\\P2";
        return L"C:\\other";
    });
    // The language goes back to German before the first assertion, so a failure that leaves the
    // test early does not leave English set for later tests.
    korv::SetUiLanguage(L"en");
    const std::vector<EntryRoot> roots = korv::EntryRootFolders();
    korv::SetUiLanguage(L"de");
    // The public desktop, answered with no path, keeps its slot. The list stays at four and the
    // positions below stay valid.
    ASSERT_EQ(roots.size(), 4u);
    // The order is part of the result, because the scan lets earlier places win: desktops before
    // Start menus, and the user's own folder before the shared one of each pair.
    const wchar_t* folders4[] = {L"C:\\D1", L"", L"C:\\P1", L"C:\\P2"};
    const wchar_t* labels[] = {L"Desktop", L"Desktop", L"Start menu", L"Start menu"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(roots[i].folder, folders4[i]) << i;
        // The labels still read English although the language is German by now, so they were fixed
        // when the list was made.
        EXPECT_EQ(roots[i].source, labels[i]) << i;
        EXPECT_EQ(roots[i].shortcutsOnly, i >= 2) << i;
        EXPECT_EQ(roots[i].recurse, i >= 2) << i;
        EXPECT_EQ(roots[i].alwaysCopy, i >= 2) << i;
    }
    EXPECT_EQ(korv::EntryRootFolders()[2].source, L"Startmenü");
}

TEST(DedupSortEntries, FirstOfEachNameWinsThenStableByName) {
    // Leaves searchText unset, and uses the path as a number that tells which of several equal
    // names survived.
    auto entry = [](const wchar_t* name, const wchar_t* path) {
        FoundEntry e;
        e.name = name;
        e.path = path;
        return e;
    };
    std::vector<FoundEntry> entries = {entry(L"beta", L"1"),  entry(L"Alpha", L"2"), entry(L"BETA", L"3"),
                                       entry(L"gamma", L"4"), entry(L"ALPHA", L"5"), entry(L"Gamma ", L"6")};
    korv::DedupSortEntries(entries);
    std::vector<std::wstring> paths;
    for (const FoundEntry& e : entries)
        paths.push_back(e.path);
    // BETA (3) and ALPHA (5) repeat earlier names and go. Sorting the rest without regard to case
    // gives Alpha (2), beta (1), gamma (4) and "Gamma " (6), whose trailing space makes it a name
    // of its own.
    EXPECT_EQ(paths, (std::vector<std::wstring>{L"2", L"1", L"4", L"6"}));
    // The entries came in without a search text, so DedupSortEntries must have filled it in.
    EXPECT_EQ(entries[0].searchText, L"alpha");
    EXPECT_EQ(entries[3].searchText, L"gamma ");
}

TEST(StripShortcutExtension, RemovesAtMostOneExtensionThatHasANameBeforeIt) {
    // Pairs of file name and expected display name. A name that is nothing but an extension stays
    // as it is, and so does one like "a.lnk.txt", where the shortcut extension is not the last.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"Editor.lnk", L"Editor"},
        {L"Editor.LNK", L"Editor"},
        {L"Seite.url.lnk", L"Seite.url"},
        {L"Wiki.Url", L"Wiki"},
        {L"App.appref-ms", L"App"},
        {L".lnk", L".lnk"},
        {L".appref-ms", L".appref-ms"},
        {L"a.lnk.txt", L"a.lnk.txt"},
        {L"lnk", L"lnk"},
        {L"x.APPREF-MS", L"x"},
        {L"", L""},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(korv::StripShortcutExtension(in), out) << in;
        // Ties the two functions together: a name counts as a link file exactly when stripping
        // changes it. "Editor.LNK" does, ".lnk" does not.
        EXPECT_EQ(korv::IsLinkFileName(in), std::wstring(in) != out) << in;
    }
}

TEST(ListAppsFolderEntries, EveryItemIsAShellTargetThatIsAlwaysCopied) {
    // Wine has no apps folder (the list is then empty); on Windows this reads the real one.
    fw::ComScope com;
    // The number of items depends on the machine, so the checks apply to whatever is listed, and
    // an empty list passes.
    for (const FoundEntry& e : korv::ListAppsFolderEntries(L"S")) {
        EXPECT_FALSE(e.name.empty());
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(e.path.rfind(L"shell:AppsFolder\\", 0), 0u) << e.path;
        EXPECT_EQ(e.shellTarget, e.path);
        EXPECT_EQ(e.source, L"S");
        EXPECT_TRUE(e.alwaysCopy);
        EXPECT_FALSE(e.isLinkFile || e.isFolder);
    }
}

}  // namespace

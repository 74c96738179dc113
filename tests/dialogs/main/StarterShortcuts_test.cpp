// The starter shortcuts: index entries sorted into the first three areas by
// kind, at most 14 each, copied or made in the links folder under safe, free
// names, or referred to where they lie.
#include "dialogs/main/StarterShortcuts.h"

#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "dialogs/main/EntryScan.h"
#include "support/LogScope.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

using korv::AreaCfg;
using korv::FoundEntry;

// Ids count from 1. EnsureTab gives each area a first tab, which Items() below and the tests reach
// with front() and which must therefore exist.
std::vector<AreaCfg> FreshAreas(size_t n) {
    std::vector<AreaCfg> areas(n);
    for (size_t i = 0; i < n; ++i) {
        areas[i].id = L"area-" + std::to_wstring(i + 1);
        areas[i].EnsureTab();
    }
    return areas;
}

class StarterShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only the source folders are made here. The links folder is left out, so a test can tell
        // whether the code under test created it.
        ASSERT_TRUE(korv::EnsureDirectory(programs));
        ASSERT_TRUE(korv::EnsureDirectory(desktop));
    }

    // A Start-menu shortcut file and its entry.
    FoundEntry StartMenu(const std::wstring& name) {
        FoundEntry e;
        e.name = name;
        e.path = programs + L"\\" + name + L".lnk";
        e.isLinkFile = true;
        // Marks an entry that gets its own file in the links folder, even though a shortcut
        // already exists.
        e.alwaysCopy = true;
        // The content carries the name, so a copy can be traced to its source: Excel's file holds
        // "LExcel".
        EXPECT_TRUE(korvtest::WriteBytes(e.path, "L" + korv::WideToUtf8(name)));
        return e;
    }

    FoundEntry DesktopLink(const std::wstring& name) {
        // Made in the programs folder and then moved, so no second file of that name stays behind
        // there.
        FoundEntry e = StartMenu(name);
        const std::wstring onDesktop = desktop + L"\\" + name + L".lnk";
        EXPECT_TRUE(MoveFileW(e.path.c_str(), onDesktop.c_str()));
        e.path = onDesktop;
        // Without this mark the area refers to the shortcut where it lies and nothing is copied.
        e.alwaysCopy = false;
        return e;
    }

    // An apps-folder item whose shell name the shell can parse here: a file.
    FoundEntry App(const std::wstring& name) {
        FoundEntry e;
        e.name = name;
        // No link file exists for such an entry, so a shortcut has to be made from the target,
        // which must exist on disk by then.
        e.shellTarget = target;
        e.path = target;
        e.alwaysCopy = true;
        return e;
    }

    std::vector<std::wstring> Items(const AreaCfg& area) const { return area.tabs.front().items; }

    // Declared first because the paths below are initialised from it, in order of declaration.
    korvtest::TempDir dir;
    std::wstring programs = dir / L"Programs";
    std::wstring desktop = dir / L"Desktop";
    std::wstring links = dir / L"Links";
    std::wstring target = dir / L"programm.txt";
};

TEST_F(StarterShortcutsTest, EntriesGoToTheirKindsAreaCopiedMadeOrReferredTo) {
    ASSERT_TRUE(korvtest::WriteBytes(target, "x"));
    ASSERT_TRUE(korv::EnsureDirectory(links));
    // Takes the name Excel.lnk in advance, so the new copy has to move on to "Excel (2).lnk".
    ASSERT_TRUE(korvtest::WriteBytes(links + L"\\Excel.lnk", "keep"));
    FoundEntry folder;
    folder.name = L"Word Vorlagen";
    folder.path = dir / L"Word Vorlagen";
    folder.isFolder = true;
    FoundEntry document;
    document.name = L"Word.docx";
    document.path = dir / L"Word.docx";
    // The folder and the document match "Word" by name but are no programs, and the uninstall
    // entry is no starter either. None of the three reaches an area.
    const korv::EntryList entries = {
        StartMenu(L"Eingabeaufforderung"),  StartMenu(L"Excel"), folder, document, DesktopLink(L"Solitaire"),
        StartMenu(L"Steam deinstallieren"), StartMenu(L"Word"),
    };
    std::vector<AreaCfg> areas = FreshAreas(4);
    korv::AddStarterShortcuts(areas, links, entries);

    EXPECT_EQ(Items(areas[0]), (std::vector<std::wstring>{links + L"\\Excel (2).lnk", links + L"\\Word.lnk"}));
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\Excel.lnk"), "keep") << "no existing file is replaced";
    EXPECT_EQ(korvtest::ReadBytes(links + L"\\Excel (2).lnk"), "LExcel");
    EXPECT_EQ(Items(areas[1]), (std::vector<std::wstring>{desktop + L"\\Solitaire.lnk"})) << "by its own path";
    EXPECT_FALSE(korv::PathExists(links + L"\\Solitaire.lnk"));
    EXPECT_EQ(Items(areas[2]), (std::vector<std::wstring>{links + L"\\Eingabeaufforderung.lnk"}));
    EXPECT_TRUE(Items(areas[3]).empty()) << "only the first three areas";
}

TEST_F(StarterShortcutsTest, NamesFromTheIndexNeverBecomeDeviceNamesOrCarryControlCharacters) {
    ASSERT_TRUE(korvtest::WriteBytes(target, "x"));
    // CON stays a reserved device name even with an extension, so it gets an underscore in front.
    // The control character is dropped, and the colon becomes an underscore. The second name is
    // built in two parts because the B of "Box" would otherwise be read as another digit of the
    // hex escape.
    const korv::EntryList entries = {App(L"CON.Rechner"), App(std::wstring(L"Mail\x01", 5) + L"Box"),
                                     App(L"Kalender: Woche")};
    std::vector<AreaCfg> areas = FreshAreas(3);
    korv::AddStarterShortcuts(areas, links, entries);
    EXPECT_EQ(Items(areas[0]), (std::vector<std::wstring>{links + L"\\_CON.Rechner.lnk", links + L"\\MailBox.lnk",
                                                          links + L"\\Kalender_ Woche.lnk"}));
    // A shell link file begins with its header size, 0x4C, which is the letter L. This shows that
    // real shortcuts were written.
    for (const std::wstring& item : Items(areas[0]))
        EXPECT_EQ(korvtest::ReadBytes(item).substr(0, 1), "L") << korv::WideToUtf8(item);
}

TEST_F(StarterShortcutsTest, EachAreaTakesAtMostFourteenAndFailuresAreLoggedAndLeftOut) {
    korvtest::LogScope log;
    korv::EntryList entries;
    for (int i = 0; i < 16; ++i)
        entries.push_back(StartMenu(L"Notepad " + std::to_wstring(10 + i)));
    // Its file is deleted but the entry stays and goes in first, so the copy fails before the
    // others are handled and must not use up a place.
    FoundEntry gone = StartMenu(L"Calculator");
    ASSERT_TRUE(DeleteFileW(gone.path.c_str()));
    entries.insert(entries.begin(), gone);
    std::vector<AreaCfg> areas = FreshAreas(3);
    // An item already present counts towards the limit: one plus Notepad 10 to 22 makes 14, and 23
    // to 25 are left out.
    areas[0].tabs.front().items = {L"C:\\schon.txt"};
    korv::AddStarterShortcuts(areas, links, entries);
    ASSERT_EQ(Items(areas[0]).size(), korv::kStarterShortcutLimit);
    EXPECT_EQ(Items(areas[0])[1], links + L"\\Notepad 10.lnk");
    EXPECT_EQ(Items(areas[0]).back(), links + L"\\Notepad 22.lnk");
    EXPECT_EQ(log.Count(L"Startkonfiguration: Verknüpfung nicht anlegbar: " + gone.path), 1);
    EXPECT_FALSE(korv::PathExists(links + L"\\Notepad 23.lnk")) << "nothing is made for a full area";
}

TEST_F(StarterShortcutsTest, WithTwoAreasNothingHappensAndTheIndexIsNotAsked) {
    // Atomic because the seam may be called from another thread than the test's.
    std::atomic<int> asked{0};
    korv::AppsFolderSeam apps([&](const std::wstring&) {
        ++asked;
        return korv::EntryList{};
    });
    korv::KnownFolderSeam folders([](const KNOWNFOLDERID&) { return std::wstring(); });
    korv::EntryIndex index;
    std::vector<AreaCfg> areas = FreshAreas(2);
    korv::CreateStarterShortcuts(areas, links, index);
    index.Shutdown();
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(Items(areas[0]).empty());
    // Not even the links folder is made when there are too few areas.
    EXPECT_FALSE(korv::PathExists(links));
}

TEST_F(StarterShortcutsTest, ThreeAreasWaitForTheFirstBuildOfTheIndexAndTakeItsEntries) {
    // Only the two temporary folders are known. The rest come back empty, which keeps the real
    // folders of the machine out of the index.
    korv::KnownFolderSeam folders([this](const KNOWNFOLDERID& id) {
        if (IsEqualGUID(id, FOLDERID_Programs)) return programs;
        if (IsEqualGUID(id, FOLDERID_Desktop)) return desktop;
        return std::wstring();
    });
    korv::AppsFolderSeam apps([](const std::wstring&) { return korv::EntryList{}; });
    // Only the files matter here; the returned entries are dropped. They have to exist before the
    // index is built, since it finds them by scanning.
    StartMenu(L"Word");
    DesktopLink(L"Minesweeper");
    korv::EntryIndex index;
    std::vector<AreaCfg> areas = FreshAreas(3);
    // The test does not wait itself. Filled areas right after this call show that it returned only
    // once the first build was done.
    korv::CreateStarterShortcuts(areas, links, index);
    index.Shutdown();
    EXPECT_EQ(Items(areas[0]), (std::vector<std::wstring>{links + L"\\Word.lnk"}));
    EXPECT_EQ(Items(areas[1]), (std::vector<std::wstring>{desktop + L"\\Minesweeper.lnk"}));
}

}  // namespace

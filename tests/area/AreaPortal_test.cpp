// Portal tabs and the item list: folder listings, the virtual portals, group
// members, the selection across re-reads and the coalesced directory watch.
#include "area/AreaTestSupport.h"
#include "area/AreaWnd.h"
#include "area/PortalListing.h"
#include "areahost/AreaMessages.h"
#include "core/FileUtil.h"
#include "core/KnownFolders.h"
#include "core/Texts.h"
#include "support/MessagePump.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

using korvtest::TempDir;

// ASSERT_TRUE leaves only this helper, not the calling test, and needs a void return type. The
// attributes go on after the content, so the write itself meets an ordinary file.
void Touch(const std::wstring& path, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
    ASSERT_TRUE(korvtest::WriteBytes(path, "x"));
    if (attributes != FILE_ATTRIBUTE_NORMAL) SetFileAttributesW(path.c_str(), attributes);
}

// CreateDirectoryW makes just the last level of a path, so the parent has to exist; a nested
// folder needs one call per level.
void MakeFolder(const std::wstring& path) { ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)); }

// Keeps the listing's order, so comparing the result with an expected vector checks the sorting as
// well as the content.
std::vector<std::wstring> PathsOf(const std::vector<korv::FolderEntry>& entries) {
    std::vector<std::wstring> paths;
    for (const korv::FolderEntry& e : entries)
        paths.push_back(e.path);
    return paths;
}

// The same for the items an area shows, in display order.
std::vector<std::wstring> PathsOf(const CAreaWnd& area) {
    std::vector<std::wstring> paths;
    for (const korv::AreaItem& item : area.Items())
        paths.push_back(item.path);
    return paths;
}

// The tab gets a portal and no items of its own, so whatever an area made from this record shows
// comes from the portal.
korv::AreaCfg PortalRecord(const std::wstring& portal) {
    korv::AreaCfg record = areatest::Record();
    korv::AreaTab tab;
    tab.title = L"Tab 1";
    tab.portal = portal;
    record.tabs.push_back(tab);
    return record;
}

// The match is on the exact text, letter case included: "::Recent" answers false to all four
// questions, just like an empty portal or a folder path. The usage portals are the recent and the
// frequent one together.
TEST(PortalTab, VirtualPortalsAreComparedExactly) {
    struct Case {
        const wchar_t* portal;
        bool unsorted, recent, frequent;
    };
    const Case cases[] = {
        {L"::unsorted", true, false, false}, {L"::recent", false, true, false}, {L"::frequent", false, false, true},
        {L"::Recent", false, false, false},  {L"", false, false, false},        {L"C:\\x", false, false, false},
    };
    for (const Case& c : cases) {
        korv::AreaTab tab;
        tab.portal = c.portal;
        SCOPED_TRACE(testing::Message() << c.portal);
        EXPECT_EQ(tab.IsUnsortedPortal(), c.unsorted);
        EXPECT_EQ(tab.IsRecentPortal(), c.recent);
        EXPECT_EQ(tab.IsFrequentPortal(), c.frequent);
        EXPECT_EQ(tab.IsUsagePortal(), c.recent || c.frequent);
    }
}

// Either attribute alone hides an entry: secret.txt is just hidden, system.dat just system, and
// both are dropped. The files and folders are made in an order that differs from the expected one,
// so a listing in creation order would fail.
TEST(ListFolder, VisibleEntriesFoldersFirstThenByPathWithoutCase) {
    TempDir dir;
    Touch(dir / L"b.txt");
    Touch(dir / L"A.txt");
    Touch(dir / L"desktop.ini", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    Touch(dir / L"secret.txt", FILE_ATTRIBUTE_HIDDEN);
    Touch(dir / L"system.dat", FILE_ATTRIBUTE_SYSTEM);
    MakeFolder(dir / L"zeta");
    MakeFolder(dir / L"Alpha");
    std::vector<korv::FolderEntry> entries;
    ASSERT_EQ(korv::ListFolder(dir.Path(), entries), 0u);
    const std::vector<std::wstring> expected{dir / L"Alpha", dir / L"zeta", dir / L"A.txt", dir / L"b.txt"};
    EXPECT_EQ(PathsOf(entries), expected);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_TRUE(entries[0].folder);
    EXPECT_FALSE(entries[2].folder);

    // The vector still holds the four entries from above. Listing an empty folder succeeds with 0
    // and has to clear it; a missing folder is told apart from an empty one by a result other than
    // 0.
    TempDir empty;
    EXPECT_EQ(korv::ListFolder(empty.Path(), entries), 0u);
    EXPECT_TRUE(entries.empty());
    EXPECT_NE(korv::ListFolder(dir / L"missing", entries), 0u);
}

// A real folder of 20,000 files takes minutes to make under Wine (bench/ lists
// one); the cap is checked on a small folder with a small limit.
TEST(ListFolder, StopsAtTheCapAndSortsWhatItTook) {
    EXPECT_EQ(korv::kMaxFolderEntries, 20000u);
    TempDir dir;
    // Twelve visible files, f0 to f11, plus one hidden file, so the folder holds 13 entries but 12
    // that count.
    for (int i = 0; i < 12; ++i)
        Touch(dir / (L"f" + std::to_wstring(i)));
    Touch(dir / L"hidden", FILE_ATTRIBUTE_HIDDEN);
    std::vector<korv::FolderEntry> entries;
    ASSERT_EQ(korv::ListFolder(dir.Path(), entries, 5), 0u);
    ASSERT_EQ(entries.size(), 5u);
    // Which five files are taken depends on the order the file system returns them, so the test
    // checks just that they are sorted. A strict "less than" also rules out the same path twice.
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(lstrcmpiW(entries[i - 1].path.c_str(), entries[i].path.c_str()), 0) << i;
    // The limit equals the number of visible files. If the hidden file used up a place, one of the
    // twelve could be missing.
    ASSERT_EQ(korv::ListFolder(dir.Path(), entries, 12), 0u);
    EXPECT_EQ(entries.size(), 12u) << "hidden entries do not count against the cap";
}

// The text depends on the result first and on the number of entries second: access denied gives
// 23, a missing path or an invalid name 24, success without entries 25, and success with entries
// no text.
TEST(FolderPortal, StatusTextsFollowTheListingsResult) {
    struct Case {
        DWORD result;
        int entries;
        int text;  // 0: none
    };
    const Case cases[] = {{ERROR_ACCESS_DENIED, 0, 23},
                          {ERROR_PATH_NOT_FOUND, 0, 24},
                          {ERROR_INVALID_NAME, 0, 24},
                          {0, 0, 25},
                          {0, 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "result " << c.result);
        // The seam has to stand before the area is made, because the area reads its portal during
        // creation: the checks below run without pumping messages or refreshing. Being declared
        // first, it also outlives the area.
        korv::FolderListingSeam seam([&c](const std::wstring& folder, std::vector<korv::FolderEntry>& out) {
            out.clear();
            for (int i = 0; i < c.entries; ++i)
                out.push_back(korv::FolderEntry{folder + L"\\e" + std::to_wstring(i), false});
            return c.result;
        });
        auto area = areatest::MakeArea(PortalRecord(L"C:\\Portal"));
        ASSERT_TRUE(area);
        EXPECT_EQ(area->StatusText(), c.text ? korv::Tr(c.text) : std::wstring());
        EXPECT_EQ(area->Items().size(), static_cast<size_t>(c.entries));
    }
}

TEST(FolderPortal, RealFoldersMissingEmptyAndAPortalTextInTheWrongCase) {
    TempDir dir;
    MakeFolder(dir / L"empty");
    struct Case {
        std::wstring portal;
        int text;
    };
    // "::Recent" is not one of the virtual portals, as the comparison is exact. It is therefore
    // read as a folder path, which does not exist, and ends with the same text 24 as the missing
    // folder.
    const Case cases[] = {{dir / L"missing", 24}, {dir / L"empty", 25}, {L"::Recent", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.portal);
        auto area = areatest::MakeArea(PortalRecord(c.portal));
        ASSERT_TRUE(area);
        EXPECT_EQ(area->StatusText(), korv::Tr(c.text));
        EXPECT_TRUE(area->Items().empty());
    }
}

// In a portal neither file gets its special handling: the group is not opened and the script is
// not marked as one. The labels still differ, as the group loses its extension and the script
// keeps it. On a plain tab both lose it and both flags are set.
TEST(FolderPortal, AGroupOrScriptInAPortalIsAnOrdinaryItem) {
    TempDir dir;
    Touch(dir / L"Work.korvgroup");
    Touch(dir / L"Backup.korvscript");
    auto area = areatest::MakeArea(PortalRecord(dir.Path()));
    ASSERT_TRUE(area);
    ASSERT_EQ(area->Items().size(), 2u);
    // Backup sorts before Work, so the script comes first although the group was made first.
    const korv::AreaItem& script = area->Items()[0];
    const korv::AreaItem& group = area->Items()[1];
    EXPECT_EQ(group.label, L"Work");
    EXPECT_FALSE(group.group);
    EXPECT_TRUE(group.members.empty());
    EXPECT_EQ(script.label, L"Backup.korvscript");
    EXPECT_FALSE(script.script);
}

// The references bind to members of desktops, so desktops has to be declared before them: members
// are initialised in the order of their declaration.
class TwoDesktops : public testing::Test {
protected:
    areatest::TwoDesktops desktops;
    TempDir& user = desktops.user;
    TempDir& pub = desktops.pub;
};

// Both desktops form one list with folders first, so Tools leads although it lies on the public
// desktop. desktop.ini is dropped for its attributes, c.txt and placed.txt because they are in the
// placed set, which leaves three of the six entries.
TEST_F(TwoDesktops, UnsortedListsBothDesktopsInterleavedMinusPlacedPaths) {
    Touch(user / L"a.txt");
    Touch(user / L"c.txt");
    Touch(user / L"desktop.ini", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    Touch(pub / L"b.txt");
    Touch(pub / L"placed.txt");
    MakeFolder(pub / L"Tools");
    // Placed in an area of another configuration: the main window reports it lower-cased.
    const std::set<std::wstring> placed{korv::ToLower(user / L"c.txt"), korv::ToLower(pub / L"PLACED.txt")};
    korv::AreaCallbacks callbacks;
    callbacks.placedItems = [&placed] { return placed; };
    auto area = areatest::MakeAreaWith(PortalRecord(L"::unsorted"), callbacks);
    ASSERT_TRUE(area);
    std::vector<std::wstring> expected{pub / L"Tools", user / L"a.txt", pub / L"b.txt"};
    // Sorting goes by full path, and which of the two temporary folders sorts first is not known
    // beforehand. If the user desktop comes second, b.txt stands before a.txt. Tools is first
    // either way.
    if (lstrcmpiW(user.Path().c_str(), pub.Path().c_str()) > 0)
        expected = {pub / L"Tools", pub / L"b.txt", user / L"a.txt"};
    EXPECT_EQ(PathsOf(*area), expected);
    EXPECT_TRUE(area->Items()[0].folder);
    EXPECT_TRUE(area->StatusText().empty());
    EXPECT_TRUE(area->IsWatchingPortal());

    // Swapping the callback on the living area shows that the placed set is asked for again at
    // each refresh, not kept from creation. With nothing placed, c.txt and placed.txt join the
    // other three.
    area->Host().callbacks.placedItems = [] { return std::set<std::wstring>{}; };
    area->RefreshPortal();
    EXPECT_EQ(area->Items().size(), 5u) << "taken out of its area, a desktop file is unsorted again";
}

// A desktop whose files are all placed has its own text 294, not the 25 of an empty folder portal.
TEST_F(TwoDesktops, UnsortedWithEverythingPlacedShowsItsText) {
    Touch(user / L"a.txt");
    korv::AreaCallbacks callbacks;
    callbacks.placedItems = [this] { return std::set<std::wstring>{korv::ToLower(user / L"a.txt")}; };
    auto area = areatest::MakeAreaWith(PortalRecord(L"::unsorted"), callbacks);
    ASSERT_TRUE(area);
    EXPECT_TRUE(area->Items().empty());
    EXPECT_EQ(area->StatusText(), korv::Tr(294));
}

TEST(UsagePortal, ShowsTheExistingEntriesUpToThirty) {
    TempDir dir;
    struct Case {
        const wchar_t* portal;
        int existing;
        int missing;
        size_t shown;
    };
    // Existing entries count up to 30, missing ones are skipped: 25 of 40 are shown, then 30 of
    // 60, and with three missing entries alone nothing is left but text 335.
    const Case cases[] = {{L"::recent", 25, 15, 25}, {L"::frequent", 60, 0, 30}, {L"::recent", 0, 3, 0}};
    // Runs on through the cases, so no file name comes back and a path meant to be missing cannot
    // exist from an earlier case.
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.portal << " " << c.existing);
        std::vector<std::wstring> history;
        int gone = 0;
        int present = 0;
        for (int i = 0; i < c.existing + c.missing; ++i) {
            const std::wstring path = dir / (L"u" + std::to_wstring(made++));
            // The missing entries are spread through the history.
            const bool missing = present == c.existing || (i % 3 == 2 && gone < c.missing);
            // With 25 existing and 15 missing, every third path is missing up to i = 36; by then
            // 25 files exist, and the last three are missing too. The first 30 entries hold just
            // 20 existing ones, so a limit applied before the existence check would show 20
            // instead of 25.
            if (missing) {
                ++gone;
            } else {
                Touch(path);
                ++present;
            }
            history.push_back(path);
        }
        std::vector<bool> asked;
        korv::AreaCallbacks callbacks;
        callbacks.usageHistory = [&](bool frequent) {
            asked.push_back(frequent);
            return history;
        };
        auto area = areatest::MakeAreaWith(PortalRecord(c.portal), callbacks);
        ASSERT_TRUE(area);
        // Comparing the whole vector also proves that the history was asked for exactly once, with
        // the flag that fits the portal.
        EXPECT_EQ(asked, std::vector<bool>{std::wstring(c.portal) == L"::frequent"});
        std::vector<std::wstring> expected;
        // The order of the history is kept; unlike a folder listing, nothing is sorted.
        for (const std::wstring& p : history)
            if (korv::PathExists(p) && expected.size() < 30) expected.push_back(p);
        EXPECT_EQ(PathsOf(*area), expected);
        EXPECT_EQ(area->Items().size(), c.shown);
        EXPECT_EQ(area->StatusText(), c.shown ? std::wstring() : korv::Tr(335));
        EXPECT_FALSE(area->IsWatchingPortal()) << "the main window re-reads the usage portals";
    }
}

TEST(PlainTab, GroupMembersScriptsCustomNamesAndMissingPaths) {
    TempDir dir;
    const std::wstring group = dir / L"Work.korvgroup";
    const std::wstring tool = dir / L"Tool.LNK";
    Touch(tool);
    // The group file is UTF-8 text with one member per line. The path operator binds tighter than
    // +, so each file name is joined to its folder before the line break is added. Of the four
    // members just the tool has a file on disk.
    const std::string members =
        korv::WideToUtf8(L"https://www.example.org/\n" + tool + L"\n" + dir / L"gone.url" + L"\n" + dir / L"named");
    ASSERT_TRUE(korvtest::WriteBytes(group, members));
    Touch(dir / L"Backup.korvscript");
    korv::AreaCfg record = areatest::ItemsRecord({group, dir / L"Backup.korvscript", dir / L"missing.txt"});
    // A custom name may belong to a path that is no item of the tab: this one is a member inside
    // the group and takes its name from the same tab.
    record.tabs[0].SetDisplayName(dir / L"named", L"Custom member");
    record.tabs[0].SetDisplayName(dir / L"missing.txt", L"Custom item");
    auto area = areatest::MakeArea(record);
    ASSERT_TRUE(area);
    ASSERT_EQ(area->Items().size(), 3u);
    const korv::AreaItem& g = area->Items()[0];
    EXPECT_TRUE(g.group);
    EXPECT_EQ(g.label, L"Work");
    ASSERT_EQ(g.members.size(), 4u);
    EXPECT_EQ(g.members[0].label, L"example.org");
    EXPECT_TRUE(g.members[0].exists);
    EXPECT_EQ(g.members[1].label, L"Tool");
    EXPECT_TRUE(g.members[1].exists);
    EXPECT_EQ(g.members[2].label, L"gone");
    EXPECT_FALSE(g.members[2].exists);
    EXPECT_EQ(g.members[3].label, L"Custom member");
    const korv::AreaItem& script = area->Items()[1];
    EXPECT_TRUE(script.script);
    EXPECT_EQ(script.label, L"Backup");
    // A missing item stays in the list with its flag cleared, whereas a usage portal leaves
    // missing paths out.
    const korv::AreaItem& missing = area->Items()[2];
    EXPECT_FALSE(missing.exists);
    EXPECT_EQ(missing.label, L"Custom item");
    EXPECT_EQ(missing.customName, L"Custom item");
}

TEST(PlainTab, TheSelectionSurvivesAReReadByExactPath) {
    TempDir dir;
    korv::AreaCfg record = areatest::ItemsRecord({dir / L"a", dir / L"b", dir / L"c"});
    auto area = areatest::MakeArea(record);
    ASSERT_TRUE(area);
    // Selects "a" and "c" and puts the focus on "c". No files are needed, since items with missing
    // paths are kept.
    area->SetSelection({0, 2});
    area->SetFocusIndex(2);
    // "a" moves from index 0 to 2, and "c" is replaced by "C", which counts as another path. So
    // the selection becomes {2}, and the focus, having lost its item, goes to that same index. It
    // was 2 before as well but now means "a".
    record.tabs[0].items = {dir / L"C", dir / L"x", dir / L"a"};
    area->ApplyConfig(record);
    EXPECT_EQ(area->Selection(), (std::set<int>{2})) << "\"c\" is not \"C\"";
    EXPECT_EQ(area->FocusedItemIndex(), 2) << "the focus falls back to the first selected item";
}

// Counts the folder reads and passes them on to the real listing, so a test sees when an area
// reads while the entries stay genuine. It has to be made before the area.
class CountingLister {
public:
    CountingLister()
        : m_seam([this](const std::wstring& folder, std::vector<korv::FolderEntry>& out) {
              ++m_reads;
              return korv::ListFolder(folder, out);
          }) {}
    int Reads() const { return m_reads; }

private:
    // Declared before the seam, so the counter is ready when the seam's function can first be
    // called and still exists while the seam is being taken down.
    std::atomic<int> m_reads{0};
    korv::FolderListingSeam m_seam;
};

TEST(PortalWatch, ChangeMessagesAreCoalescedIntoOneReadByTimer77) {
    TempDir dir;
    CountingLister lister;
    auto area = areatest::MakeArea(PortalRecord(dir.Path()));
    ASSERT_TRUE(area);
    // Clears messages left over from the creation, so that they cannot add a read after the
    // baseline is taken.
    korvtest::PumpPending();
    const int before = lister.Reads();
    for (int i = 0; i < 3; ++i)
        PostMessageW(area->Hwnd(), korv::area::kMsgPortalChanged, 0, 0);
    korvtest::PumpPending();
    EXPECT_TRUE(area->IsTimerArmed(korv::area::kTimerPortalRefresh));
    EXPECT_EQ(lister.Reads(), before) << "nothing is read before the timer";
    // Waiting ends at the first read beyond the baseline. The count of exactly one more shows that
    // the three messages shared it, and the timer no longer being armed shows that it fires once
    // per burst.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return lister.Reads() > before; }));
    EXPECT_EQ(lister.Reads(), before + 1);
    EXPECT_FALSE(area->IsTimerArmed(korv::area::kTimerPortalRefresh));
}

TEST(PortalWatch, ABurstOfThreeFilesInARealFolderIsReadOnce) {
    TempDir dir;
    CountingLister lister;
    auto area = areatest::MakeArea(PortalRecord(dir.Path()));
    ASSERT_TRUE(area);
    ASSERT_TRUE(area->IsWatchingPortal());
    EXPECT_EQ(area->StatusText(), korv::Tr(25));
    korvtest::PumpPending();
    const int before = lister.Reads();
    for (const wchar_t* name : {L"one.txt", L"two.txt", L"three.txt"})
        Touch(dir / name);
    // Waits for the result rather than for a read, because the real watch decides when its
    // messages come. Three items after a single read mean that the read came after the last file
    // was made.
    ASSERT_TRUE(korvtest::PumpUntil([&] { return area->Items().size() == 3; }));
    EXPECT_EQ(lister.Reads(), before + 1);
    EXPECT_TRUE(area->StatusText().empty());
}

// The folder is missing at creation, so no watch can start. The refresh does two things once it
// exists: it starts the watch and lists the folder, so the text becomes 25 for empty.
TEST(PortalWatch, AFolderThatCannotBeWatchedIsRetriedByTheNextRefresh) {
    TempDir dir;
    auto area = areatest::MakeArea(PortalRecord(dir / L"later"));
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->IsWatchingPortal());
    MakeFolder(dir / L"later");
    area->RefreshPortal();
    EXPECT_TRUE(area->IsWatchingPortal());
    EXPECT_EQ(area->StatusText(), korv::Tr(25));
}

}  // namespace

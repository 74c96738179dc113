/*
 * Checks ScanMirrorFolder, which fills a map with the entries of one folder, and MirrorFileInfo,
 * which looks up a single path; both must report the same data. The map's key is the name in lower
 * case, its value the name as spelled on disk together with a MirrorEntry. Names and links that
 * Win32 calls cannot make are created on the host side through Wine. The tests also fix the line
 * between a missing entry, which equals a default MirrorEntry, and a failed lookup.
 */
#include "mirror/engine/MirrorFolders.h"
#include "mirror/engine/MirrorListing.h"
#include "mirror/engine/MirrorPath.h"

#include "MirrorTestFiles.h"
#include "support/HostProcess.h"
#include "support/SecondDrive.h"
#include "support/TempDir.h"
#include "support/Waits.h"

#include "core/FileUtil.h"
#include "fw/UniqueHandle.h"
#include "fw/Win32.h"

#include <winioctl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace korv {
namespace {

// Returns the names as spelled on disk but in the order of the keys, so one comparison checks both
// order and spelling.
std::vector<std::wstring> SpelledNames(const MirrorListing& listing) {
    std::vector<std::wstring> names;
    for (const auto& [key, entry] : listing)
        names.push_back(entry.first);
    return names;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and would
// otherwise leave just the helper.
#define KORV_REQUIRE_WINE() \
    if (!korvtest::RunningUnderWine()) GTEST_SKIP() << "host-side entries need Wine's host file system"

TEST(MirrorListing, EntriesInOrderWithTheirData) {
    korvtest::TempDir dir;
    const std::wstring root = dir / L"list";
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    for (const wchar_t* name : {L"Zeta.txt", L"alpha", L"Beta.TXT", L"_x", L"\u00e4rger.txt", L"10", L"9"})
        ASSERT_TRUE(korvtest::WriteBytes(root + L"\\" + name, "12345"));
    ASSERT_TRUE(CreateDirectoryW((root + L"\\Sub").c_str(), nullptr));
    // The scan of root must not go down a level: this name is absent from the list expected below.
    ASSERT_TRUE(korvtest::WriteBytes(root + L"\\Sub\\inner", "x"));
    const uint64_t written = 133500000000000000ull;
    mirrortest::SetWriteTime(root + L"\\Beta.TXT", written);

    MirrorListing listing;
    // A marker value: success leaves the slot untouched, so callers have to judge by the return
    // value and not by error.
    uint32_t error = 99;
    ASSERT_TRUE(ScanMirrorFolder(root, listing, &error));
    EXPECT_EQ(error, 99u) << "left alone on success";
    // The order follows the character codes of the lower-case keys: "10" before "9", '_' (0x5F)
    // before 'a' (0x61), and the umlaut (0xE4) after 'z'. Upper-case keys would put "_x" behind
    // "Zeta.txt".
    EXPECT_EQ(SpelledNames(listing), (std::vector<std::wstring>{L"10", L"9", L"_x", L"alpha", L"Beta.TXT", L"Sub",
                                                                L"Zeta.txt", L"\u00e4rger.txt"}));
    const auto& [betaName, beta] = listing.at(L"beta.txt");
    EXPECT_EQ(betaName, L"Beta.TXT");
    EXPECT_TRUE(beta.exists);
    EXPECT_FALSE(beta.isFolder || beta.isReparse || beta.failed);
    EXPECT_EQ(beta.size, 5u);
    EXPECT_EQ(beta.writeTime, written);
    EXPECT_EQ(beta.nameIssue, MirrorNameIssue::None);
    EXPECT_EQ(MirrorFileInfo(root + L"\\Beta.TXT"), beta) << "one lookup sees what the listing saw";

    const MirrorEntry& sub = listing.at(L"sub").second;
    EXPECT_TRUE(sub.exists && sub.isFolder);
    // A folder reports size 0 even though this one holds a file.
    EXPECT_EQ(sub.size, 0u);
    EXPECT_NE(sub.attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);

    MirrorListing empty;
    // This entry must be gone after the scan, or a reused map would mix the contents of two
    // folders.
    empty[L"stale"] = {L"stale", MirrorEntry{}};
    ASSERT_TRUE(ScanMirrorFolder(root + L"\\Sub\\", empty));
    EXPECT_EQ(SpelledNames(empty), std::vector<std::wstring>{L"inner"}) << "a trailing '\\' and a reused map";
}

TEST(MirrorListing, HiddenAndSystemEntries) {
    korvtest::TempDir dir;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"hidden.txt", "h"));
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"system.txt", "s"));
    ASSERT_TRUE(CreateDirectoryW((dir / L"HiddenDir").c_str(), nullptr));
    ASSERT_TRUE(SetFileAttributesW((dir / L"hidden.txt").c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(SetFileAttributesW((dir / L"system.txt").c_str(), FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(SetFileAttributesW((dir / L"HiddenDir").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    MirrorListing listing;
    ASSERT_TRUE(ScanMirrorFolder(dir.Path(), listing));
    // The exact count shows that hidden and system entries are not filtered out and that "." and
    // ".." are not listed.
    ASSERT_EQ(listing.size(), 3u);
    EXPECT_NE(listing.at(L"hidden.txt").second.attributes & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_NE(listing.at(L"system.txt").second.attributes & FILE_ATTRIBUTE_SYSTEM, 0u);
    const MirrorEntry& folder = listing.at(L"hiddendir").second;
    EXPECT_TRUE(folder.isFolder);
    EXPECT_EQ(folder.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
              static_cast<uint32_t>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    EXPECT_EQ(MirrorFileInfo(dir / L"hidden.txt").attributes, listing.at(L"hidden.txt").second.attributes);
}

// Wine 8 refuses to set a junction (ERROR_NOT_SUPPORTED) and stores symbolic
// links it is asked for nowhere; a link made on the host side it reports as
// a folder with the reparse-point attribute, as Windows reports a junction.
TEST(MirrorListing, JunctionIsAReparseFolder) {
    korvtest::TempDir dir;
    const std::wstring root = dir / L"root";
    const std::wstring target = dir / L"target";
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(target.c_str(), nullptr));
    ASSERT_TRUE(korvtest::WriteBytes(target + L"\\inside.txt", "i"));
    DWORD error = 0;
    // A real junction is tried first. If that fails under Wine, a host-side link takes its place;
    // on Windows the failure ends the test.
    const bool junction = mirrortest::MakeJunction(root + L"\\link", target, error);
    if (!junction) {
        if (!korvtest::RunningUnderWine()) FAIL() << "no junction, error " << error;
        ASSERT_TRUE(mirrortest::OnTheHost(root, {"--link", "link", korvtest::HostPathOf(target)}))
            << "junction error " << error;
    }
    MirrorListing listing;
    ASSERT_TRUE(ScanMirrorFolder(root, listing));
    ASSERT_EQ(listing.size(), 1u);
    const MirrorEntry& link = listing.at(L"link").second;
    EXPECT_TRUE(link.isFolder);
    // Both flags are set on a link to a folder, so code that walks down by isFolder alone would
    // leave the tree through it.
    EXPECT_TRUE(link.isReparse);
    EXPECT_EQ(link.size, 0u);
    const MirrorEntry looked = MirrorFileInfo(root + L"\\link");
    EXPECT_TRUE(looked.isFolder && looked.isReparse);

    // RemoveDirectoryW takes away the junction itself and leaves its target. A link made on the
    // host is removed there too.
    if (junction)
        EXPECT_TRUE(RemoveDirectoryW((root + L"\\link").c_str()));
    else
        ASSERT_TRUE(mirrortest::OnTheHost(root, {"--remove", "link"}));
    EXPECT_TRUE(korvtest::FileExists(target + L"\\inside.txt")) << "the link went, not what it pointed to";
}

TEST(MirrorListing, PathsBeyond260Characters) {
    korvtest::TempDir dir;
    std::wstring deep = dir.Path();
    // Each round adds 24 characters, so the path ends up with 300 to 323.
    while (deep.size() < 300)
        deep += L"\\ordner-mit-langem-namen";
    ASSERT_TRUE(EnsureMirrorFolder(deep));
    const std::wstring file = deep + L"\\tief.txt";
    {
        // CreateFileW normally refuses a path this long without the prefix that LongPathForm adds.
        // The block closes the handle before the scan, because a directory listing may show an
        // outdated size while a file is still open for writing.
        fw::UniqueHandle h(CreateFileW(LongPathForm(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(h.IsValid());
        DWORD n = 0;
        ASSERT_TRUE(WriteFile(h.Get(), "abc", 3, &n, nullptr));
    }
    ASSERT_GT(file.size(), 300u);
    MirrorListing listing;
    ASSERT_TRUE(ScanMirrorFolder(deep, listing));
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing.at(L"tief.txt").second.size, 3u);
    EXPECT_EQ(MirrorFileInfo(file).size, 3u);
    MirrorListing parent;
    // Without its last 24 characters the parent still has 276 to 299, so this scan too runs beyond
    // the limit.
    ASSERT_TRUE(ScanMirrorFolder(ParentPath(deep), parent));
    EXPECT_TRUE(parent.at(L"ordner-mit-langem-namen").second.isFolder);
}

TEST(MirrorListing, RootsThatCannotBeListed) {
    korvtest::TempDir dir;
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"file.txt", "f"));
    struct Case {
        const char* name;
        std::wstring folder;
    } cases[] = {
        {"missing", dir / L"missing"},
        {"missing parent", dir / L"missing\\deeper"},
        {"a file", dir / L"file.txt"},
    };
    for (const Case& c : cases) {
        MirrorListing listing;
        // A failed scan must empty the map as well, or the old entry would pass for the contents
        // of the folder.
        listing[L"stale"] = {L"stale", MirrorEntry{}};
        uint32_t error = 0;
        EXPECT_FALSE(ScanMirrorFolder(c.folder, listing, &error)) << c.name;
        // The code depends on the cause, so the test asks just for one that is not 0.
        EXPECT_NE(error, 0u) << c.name;
        EXPECT_TRUE(listing.empty()) << c.name;
        EXPECT_FALSE(ScanMirrorFolder(c.folder, listing)) << c.name << " without an error slot";
    }
    // The whole entry is compared, so failed must be false too. A missing parent folder gives the
    // same result as a missing last name.
    EXPECT_EQ(MirrorFileInfo(dir / L"missing"), MirrorEntry{}) << "missing is no failure";
    EXPECT_EQ(MirrorFileInfo(dir / L"missing\\deeper"), MirrorEntry{});
}

// The root of a drive has no "." and "..": when it is empty the search finds
// nothing, which is an empty folder (seen so under Wine as on Windows).
TEST(MirrorListing, EmptyDriveRoot) {
    korvtest::SecondDrive drive;
    KORV_REQUIRE_SECOND_DRIVE(drive);
    MirrorListing listing;
    uint32_t error = 0;
    // The '\\' at the end matters: a drive letter with its colon alone means the current folder of
    // that drive.
    EXPECT_TRUE(ScanMirrorFolder(drive.Root() + L"\\", listing, &error)) << error;
    EXPECT_TRUE(listing.empty());
    EXPECT_TRUE(FolderReachable(drive.Root() + L"\\"));
    MirrorListing missing;
    // A search that finds nothing counts as an empty folder at the root, but a folder that does
    // not exist must still fail.
    EXPECT_FALSE(ScanMirrorFolder(drive.Root() + L"\\nope", missing, &error));
}

TEST(MirrorListing, DeletePendingEntry) {
    // The NT status counts just together with access denied: 0xC0000056 (delete pending) makes the
    // entry missing, 0xC0000022 (access denied) does not, and a sharing violation stays a failure
    // with either. Network and name errors are failures too; taken as missing, an unreachable
    // folder would look like one whose files were deleted.
    struct Case {
        uint32_t error;
        long status;
        bool missing;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, 0, true},
        {ERROR_PATH_NOT_FOUND, 0, true},
        {ERROR_ACCESS_DENIED, static_cast<long>(0xC0000056), true},
        {ERROR_ACCESS_DENIED, static_cast<long>(0xC0000022), false},
        {ERROR_ACCESS_DENIED, 0, false},
        {ERROR_SHARING_VIOLATION, static_cast<long>(0xC0000056), false},
        {ERROR_BAD_NETPATH, 0, false},
        {ERROR_INVALID_NAME, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsMissingEntryError(c.error, c.status), c.missing) << c.error << " " << c.status;

    korvtest::TempDir dir;
    const std::wstring path = dir / L"pending.txt";
    fw::UniqueHandle h(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(h.IsValid());
    // Marks the file for deletion, which needs the DELETE access asked for above. The file goes
    // when its last handle closes, so h holds it in the pending state during the lookups below.
    FILE_DISPOSITION_INFO disposition{TRUE};
    ASSERT_TRUE(SetFileInformationByHandle(h.Get(), FileDispositionInfo, &disposition, sizeof(disposition)));
    // Windows refuses the lookup of an entry whose deletion is pending (access
    // denied, NT status delete pending), which counts as missing; Wine still
    // shows it as it was until the last handle closes. Neither is a failure.
    const MirrorEntry pending = MirrorFileInfo(path);
    EXPECT_FALSE(pending.failed);
    if (pending.exists) {
        EXPECT_TRUE(korvtest::RunningUnderWine()) << "Windows hides an entry whose deletion is pending";
    } else {
        EXPECT_EQ(pending, MirrorEntry{});
    }
    MirrorListing listing;
    // Whether the pending entry is listed differs between systems, so success is all that is
    // checked here.
    EXPECT_TRUE(ScanMirrorFolder(dir.Path(), listing));
    // Closing the last handle completes the deletion; from here the lookup and the listing must
    // agree that the file is gone.
    h.Reset();
    EXPECT_EQ(MirrorFileInfo(path), MirrorEntry{});
    ASSERT_TRUE(ScanMirrorFolder(dir.Path(), listing));
    EXPECT_TRUE(listing.empty());
}

TEST(MirrorListing, AliasNames) {
    // Device names count in either case, with any extension and with a space before it, but just
    // as the whole stem: "console" and "xnul" are ordinary. Ports run from 1 to 9, with the
    // superscript digit included, so COM0 and COM10 are ordinary as well. Win32 drops a dot or
    // space at the end, so "x." would open "x", and "a:b" would open a stream of the file "a".
    struct Case {
        const wchar_t* name;
        bool alias;
    } cases[] = {
        {L"nul", true},      {L"NUL", true},         {L"CON.txt", true},  {L"con.tar.gz", true},
        {L"COM1", true},     {L"com9.log", true},    {L"LPT1", true},     {L"lpt\u00b9", true},
        {L"aux", true},      {L"PRN.", true},        {L"nul .txt", true}, {L"CONIN$", true},
        {L"x.", true},       {L"y ", true},          {L"...", true},      {L"a:b", true},
        {L"q?", true},       {L"a*b", true},         {L"a<b", true},      {L"a|b", true},
        {L"a\"b", true},     {L"tab\tname", true},   {L"COM0", false},    {L"COM10", false},
        {L"console", false}, {L"nul2.txt", false},   {L"xnul", false},    {L".nul", false},
        {L"readme", false},  {L".gitignore", false}, {L"a b.txt", false}, {L"\u00e4.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWin32AliasName(c.name), c.alias) << c.name;
}

// Names made on the host side, where Wine's host file system is
// case-sensitive and knows no device names: the listing must not let one
// name stand in for another.
TEST(MirrorListing, NamesThatCannotBeMirroredSafely) {
    KORV_REQUIRE_WINE();
    korvtest::TempDir dir;
    const std::wstring root = dir / L"names";
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
    // Each name becomes a pair of arguments, and one host call creates them all.
    std::vector<std::string> ops;
    for (const char* name : {"A.txt", "a.txt", "Doc", "DOC", "nul", "CON.txt", "COM1", "x.", "y ", "a:b", "ok.txt"})
        ops.insert(ops.end(), {"--file", name});
    ASSERT_TRUE(mirrortest::OnTheHost(root, ops));

    MirrorListing listing;
    ASSERT_TRUE(ScanMirrorFolder(root, listing));
    struct Expect {
        const wchar_t* key;
        MirrorNameIssue issue;
    } expected[] = {
        {L"a.txt", MirrorNameIssue::CaseClash}, {L"doc", MirrorNameIssue::CaseClash},
        {L"nul", MirrorNameIssue::Win32Alias},  {L"con.txt", MirrorNameIssue::Win32Alias},
        {L"com1", MirrorNameIssue::Win32Alias}, {L"x.", MirrorNameIssue::Win32Alias},
        {L"y ", MirrorNameIssue::Win32Alias},   {L"a:b", MirrorNameIssue::Win32Alias},
        {L"ok.txt", MirrorNameIssue::None},
    };
    // Eleven names give nine entries: "A.txt" and "a.txt" share one key, as do "Doc" and "DOC".
    // Each merged entry is marked CaseClash, so the name that was folded away is not lost
    // silently.
    EXPECT_EQ(listing.size(), std::size(expected));
    for (const Expect& e : expected) {
        auto at = listing.find(e.key);
        // Stops before at is used, since reading through the end iterator would be undefined.
        ASSERT_NE(at, listing.end()) << e.key;
        EXPECT_EQ(at->second.second.nameIssue, e.issue) << e.key;
    }
    // Which spelling the merged entry keeps may depend on the order in which the search returns
    // the two, so either is accepted.
    const std::wstring clashName = listing.at(L"a.txt").first;
    EXPECT_TRUE(clashName == L"A.txt" || clashName == L"a.txt");
}

}  // namespace
}  // namespace korv

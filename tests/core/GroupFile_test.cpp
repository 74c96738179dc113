// Group member lines and the names of group and script files.
#include "core/GroupFile.h"

#include "fw/Win32.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// Trailing white space goes and leading spaces stay, so the first line keeps its two blanks after
// the byte-order mark is skipped. Empty and blank lines vanish. A well-formed #win line is no
// member, while #WIN|x and #note are kept as ordinary text. The last line counts without a line
// break, and a missing file reads as an empty list.
TEST(GroupFile, MemberLinesAreTrimmedAtTheEndAndPlacementLinesLeftOut) {
    korvtest::TempDir dir;
    const std::wstring file = dir / L"Work.korvgroup";
    ASSERT_TRUE(korvtest::WriteBytes(file,
                                     "\xEF\xBB\xBF  C:\\a.txt \r\n\r\n   \n#win|1|2|3|4|0|C:\\b.exe\n#WIN|x\n"
                                     "#note\nhttps://example.org/"));
    const std::vector<std::wstring> expected{L"  C:\\a.txt", L"#WIN|x", L"#note", L"https://example.org/"};
    EXPECT_EQ(korv::ReadGroupItems(file), expected);
    EXPECT_TRUE(korv::ReadGroupItems(dir / L"missing.korvgroup").empty());
}

TEST(GroupFile, RemovingAMemberDropsItsPlacementsAndAStrangerChangesNothing) {
    korvtest::TempDir dir;
    const std::wstring file = dir / L"Work.korvgroup";
    const std::string before =
        "C:\\A.exe\nC:\\b.exe\n#win|1|2|30|40|1|c:\\a.exe\n#win|-5|6|70|80|0|C:\\b.exe|x\n"
        "#win|1|2|0|40|0|C:\\b.exe\n";
    ASSERT_TRUE(korvtest::WriteBytes(file, before));
    // A path that is not in the group gives false, and the file keeps its exact bytes, even the
    // placement line that the reader ignores.
    EXPECT_FALSE(korv::RemoveFromGroupFile(file, L"C:\\other.exe"));
    EXPECT_EQ(korvtest::ReadBytes(file), before);
    const std::vector<korv::GroupWindowPlacement> placements = korv::ReadGroupPlacements(file);
    ASSERT_EQ(placements.size(), 2u) << "width 0 is no placement";
    // The path is the rest of the line after the fifth value, so a '|' inside it is kept.
    EXPECT_EQ(placements[1].path, L"C:\\b.exe|x");
    EXPECT_EQ(placements[1].x, -5);
    EXPECT_TRUE(placements[0].maximized);
    // The member is matched without regard to case. The rewrite leaves one line: besides the
    // placement of A.exe, the line for C:\b.exe|x, which names no member, and the one with width 0
    // are gone.
    ASSERT_TRUE(korv::RemoveFromGroupFile(file, L"c:\\a.EXE"));
    EXPECT_EQ(korvtest::ReadBytes(file), "C:\\b.exe\n");
}

TEST(GroupFile, SavingPlacementsKeepsTheMembersAndReplacesEveryPlacement) {
    korvtest::TempDir dir;
    const std::wstring file = dir / L"Work.korvgroup";
    ASSERT_TRUE(korvtest::WriteBytes(file, "C:\\a.exe\r\n#win|1|2|30|40|1|C:\\a.exe\nhttps://example.org/\n"));
    ASSERT_TRUE(korv::SaveGroupPlacements(file, {{L"C:\\a.exe", -8, 9, 640, 480, false}}));
    // Members come first and placements follow, in the order x, y, width, height, maximized, path.
    // The rewrite also turns the CRLF into a plain line feed.
    EXPECT_EQ(korvtest::ReadBytes(file), "C:\\a.exe\nhttps://example.org/\n#win|-8|9|640|480|0|C:\\a.exe\n");
    // An empty list removes the placements and keeps the members.
    ASSERT_TRUE(korv::SaveGroupPlacements(file, {}));
    EXPECT_EQ(korvtest::ReadBytes(file), "C:\\a.exe\nhttps://example.org/\n");
    // A file that cannot be written reports it and stays as it was.
    ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(korv::SaveGroupPlacements(file, {{L"C:\\a.exe", 1, 1, 10, 10, false}}));
    // Windows refuses to delete a read-only file, so a leftover attribute could keep the temporary
    // folder from being removed.
    SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(korvtest::ReadBytes(file), "C:\\a.exe\nhttps://example.org/\n");
}

TEST(GroupFile, AddingTakesNewMembersOnceKeepsPlacementsAndLeavesTheFileAloneWhenNothingIsNew) {
    korvtest::TempDir dir;
    const std::wstring created = dir / L"neu\\Neu.korvgroup";
    // Of five paths two count: the empty one, the repeat in other case and the group file are
    // passed over.
    EXPECT_EQ(korv::AddToGroupFile(created, {L"C:\\a.txt", L"", L"C:\\A.TXT", L"D:\\x.korvgroup", L"C:\\b.txt"}), 2);
    EXPECT_EQ(korvtest::ReadBytes(created), "C:\\a.txt\nC:\\b.txt\n") << "file and folder made";

    const std::wstring file = dir / L"Work.korvgroup";
    const std::string before = "C:\\A.exe\n#win|1|2|30|40|1|C:\\A.exe\n";
    ASSERT_TRUE(korvtest::WriteBytes(file, before));
    // With nothing new the result is 0 and the file is not changed.
    EXPECT_EQ(korv::AddToGroupFile(file, {L"c:\\a.EXE", L"E:\\g.KORVGROUP"}), 0);
    EXPECT_EQ(korvtest::ReadBytes(file), before);
    EXPECT_EQ(korv::AddToGroupFile(file, {L"C:\\new.txt"}), 1);
    // The new member goes in ahead of the placement lines, not at the end of the file.
    EXPECT_EQ(korvtest::ReadBytes(file), "C:\\A.exe\nC:\\new.txt\n#win|1|2|30|40|1|C:\\A.exe\n");
}

TEST(GroupFile, NamesOfGroupAndScriptFiles) {
    struct Case {
        const wchar_t* path;
        bool group;
        std::wstring groupName;
        bool script;
        std::wstring scriptName;
    };
    // The extension is matched without regard to case, and both slashes separate folders. A name
    // that consists of the extension alone is neither group nor script and is shown whole. Each
    // display function cuts only its own extension.
    const Case cases[] = {
        {L"C:\\x\\Work.korvgroup", true, L"Work", false, L"Work.korvgroup"},
        {L"C:\\x\\Work.KORVGROUP", true, L"Work", false, L"Work.KORVGROUP"},
        {L".korvgroup", false, L".korvgroup", false, L".korvgroup"},
        {L"C:/x/Backup.KorvScript", false, L"Backup.KorvScript", true, L"Backup"},
        {L".korvscript", false, L".korvscript", false, L".korvscript"},
        {L"C:\\x\\note.txt", false, L"note.txt", false, L"note.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path);
        EXPECT_EQ(korv::IsGroupFile(c.path), c.group);
        EXPECT_EQ(korv::GroupDisplayName(c.path), c.groupName);
        EXPECT_EQ(korv::IsScriptFile(c.path), c.script);
        EXPECT_EQ(korv::ScriptDisplayName(c.path), c.scriptName);
    }
}

TEST(GroupFile, WebAddressesAndTheirDisplayText) {
    struct Case {
        const wchar_t* text;
        bool web;
        std::wstring shown;
    };
    const Case cases[] = {
        {L"http://", false, L""},
        {L"HTTPS://host", true, L"host"},
        {L"https://www.example.org/path//", true, L"example.org/path"},
        {L"ftp://files.example.org", true, L"files.example.org"},
        {L"http://a b", false, L"a b"},
        {L"http://a\tb", false, L"a\tb"},
        {L"www.", false, L"www."},
        {L"C:\\x\\file", false, L"C:\\x\\file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text);
        EXPECT_EQ(korv::IsWebUrl(c.text), c.web);
        EXPECT_EQ(korv::UrlDisplayText(c.text), c.shown);
    }
}

}  // namespace

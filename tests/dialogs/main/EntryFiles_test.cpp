// The files new entries become: safe names from foreign names, free paths that
// never name an existing file, and shortcut files written only where nothing
// is yet.
#include "dialogs/main/EntryFiles.h"

#include "core/FileUtil.h"
#include "core/SafeFileName.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using korv::SanitizeFileName;
using korv::UniqueLinkPath;

// Checks the three steps that lead from a foreign name to a file on disk: cleaning the name,
// choosing a path and writing the link. The first works on strings alone and is tested by a table,
// while the other two run against a temporary folder. Choosing a path creates nothing, so the
// tests fill the folder themselves between calls.
TEST(EntryFileNames, ForeignNamesBecomeOneSafeFileName) {
    struct Case {
        std::wstring name;
        std::wstring expected;
    };
    for (const Case& c : {
             // Forbidden characters each become an underscore, control characters vanish, and
             // blanks and dots at the end are cut. Device names get an underscore in front, also
             // with an extension or a trailing blank. If nothing remains, the name is "Eintrag".
             // "box" is a literal of its own because the b would otherwise be read as part of the
             // hex escape.
             Case{L"Editor", L"Editor"},
             Case{L"a\\b/c:d*e?f\"g<h>i|j", L"a_b_c_d_e_f_g_h_i_j"},
             Case{L"", L"Eintrag"},
             Case{L"NUL", L"_NUL"},
             Case{L"con.Rechner", L"_con.Rechner"},
             Case{L"COM1 ", L"_COM1"},
             Case{std::wstring(L"Mail\x01\x1F", 6) + L"box", L"Mailbox"},
             Case{L"Notizen. . ", L"Notizen"},
             Case{L"\x07", L"Eintrag"},
         }) {
        EXPECT_EQ(SanitizeFileName(c.name), c.expected);
    }
}

TEST(EntryFileNames, TheFirstFreeNameAndNoneWhenAllAreTaken) {
    korvtest::TempDir dir;
    EXPECT_EQ(UniqueLinkPath(dir.Path(), L"Editor", L".lnk"), dir / L"Editor.lnk");
    // The name has to be taken on disk before the next call can move on; numbering starts at 2.
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"Editor.lnk", "L"));
    EXPECT_EQ(UniqueLinkPath(dir.Path(), L"Editor", L".lnk"), dir / L"Editor (2).lnk");
    ASSERT_TRUE(korv::EnsureDirectory(dir / L"Editor (2).lnk"));
    EXPECT_EQ(UniqueLinkPath(dir.Path(), L"Editor", L".lnk"), dir / L"Editor (3).lnk") << "a folder takes a name too";
    EXPECT_EQ(UniqueLinkPath(dir.Path(), L"Liesmich", L""), dir / L"Liesmich");

    // Fills (3) to (999), so together with the plain name and (2) no candidate is left and the
    // result is empty.
    for (int n = 3; n <= 999; ++n)
        ASSERT_TRUE(korvtest::WriteBytes(dir / (L"Editor (" + std::to_wstring(n) + L").lnk"), "L"));
    EXPECT_EQ(UniqueLinkPath(dir.Path(), L"Editor", L".lnk"), L"");
}

TEST(CreateShortcutFile, WritesAShortcutToAFileButNeverOverAnExistingOne) {
    korvtest::TempDir dir;
    const std::wstring target = dir / L"Programm.txt";
    ASSERT_TRUE(korvtest::WriteBytes(target, "x"));
    const std::wstring link = dir / L"Programm.lnk";
    ASSERT_TRUE(korv::CreateShortcutFile(link, target, false));
    const std::string written = korvtest::ReadBytes(link);
    // Guards the index below; the header size is 0x4C, whose first byte in the file is 'L'.
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(written[0], 'L') << "a shell link starts with its header size";

    ASSERT_TRUE(korvtest::WriteBytes(dir / L"Vorhanden.lnk", "keep"));
    EXPECT_FALSE(korv::CreateShortcutFile(dir / L"Vorhanden.lnk", target, false));
    EXPECT_EQ(korvtest::ReadBytes(dir / L"Vorhanden.lnk"), "keep");
    // The empty path is what UniqueLinkPath returns when all names are taken, so passing it on
    // fails without writing.
    EXPECT_FALSE(korv::CreateShortcutFile(L"", target, false));
}

}  // namespace

// Safe names for files written from foreign names, and free numbered paths.
#include "core/SafeFileName.h"

#include "fw/Win32.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SanitizeFileName, ForeignNamesBecomeOneSafeFileName) {
    struct Case {
        std::wstring in;
        std::wstring out;
    };
    // Forbidden characters become underscores, control characters vanish, and trailing dots and
    // blanks are cut; if nothing remains, the name is "Eintrag". Device names are recognised in
    // any case by the part before the first dot, without its trailing blanks, so "CON .txt" gets
    // an underscore. "COM10" and "console" merely resemble them.
    const Case cases[] = {
        {L"a\\b/c:d*e?f\"g<h>i|j", L"a_b_c_d_e_f_g_h_i_j"},
        {L"", L"Eintrag"},
        {std::wstring(L"Re\x01port\x1F\x7F.txt"), L"Report.txt"},
        {L"notes. . ", L"notes"},
        {L"...", L"Eintrag"},
        {L"CON", L"_CON"},
        {L"nul.txt", L"_nul.txt"},
        {L"Com1.tar.gz", L"_Com1.tar.gz"},
        {L"LPT9", L"_LPT9"},
        {L"CON .txt", L"_CON .txt"},
        {L"aux  .x.y", L"_aux  .x.y"},
        {L"console", L"console"},
        {L"COM10", L"COM10"},
        {L" leading stays", L" leading stays"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(korv::SanitizeFileName(c.in), c.out) << c.in;
}

TEST(UniqueLinkPath, NumbersTakenNamesAndShortensLongOnesToFit) {
    korvtest::TempDir dir;
    EXPECT_EQ(korv::UniqueLinkPath(dir.Path(), L"Tool", L".lnk"), dir / L"Tool.lnk");
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"Tool.lnk", "x"));
    EXPECT_EQ(korv::UniqueLinkPath(dir.Path(), L"Tool", L".lnk"), dir / L"Tool (2).lnk");
    ASSERT_TRUE(korvtest::WriteBytes(dir / L"Tool (2).lnk", "x"));
    EXPECT_EQ(korv::UniqueLinkPath(dir.Path(), L"Tool", L".lnk"), dir / L"Tool (3).lnk");

    const std::wstring longName(400, L'n');
    const std::wstring path = korv::UniqueLinkPath(dir.Path(), longName, L".txt");
    // The name is shortened so that a number still fits: " (999)" has 6 characters, and the path
    // with them must stay below MAX_PATH. The cut is made in the name, so the extension survives
    // whole.
    EXPECT_LT(path.size() + 6, static_cast<size_t>(MAX_PATH)) << "room for \" (999)\"";
    EXPECT_EQ(path.substr(path.size() - 4), L".txt");
}

}  // namespace

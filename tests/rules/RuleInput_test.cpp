/*
 * Pins how a rule's folder input is cleaned up, read from JSON and turned into the list of folders
 * to watch. Folder texts go through NormaliseFolderPath, NormaliseRuleInput drops blank and
 * repeated places and caps the list, and BuildWatchList then leaves out what it will not watch.
 * Two spellings of one place count as the same whatever their letter case or slash direction.
 */
#include "RulesTestSupport.h"

#include "rules/model/RuleInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using korv::RuleInput;
using rulestest::Json;
using Folders = std::vector<std::wstring>;

// Trailing separators go, except the one that makes a root. Outer spaces, tabs and line ends are
// trimmed, but a form feed stays.
TEST(RuleInput, FoldersAreNormalised) {
    const struct {
        const wchar_t* in;
        const wchar_t* out;
    } cases[] = {
        {L"C:\\Data\\", L"C:\\Data"},
        {L"C:\\", L"C:\\"},
        {L"C:\\\\", L"C:\\"},
        {L"D:\\x\\\\", L"D:\\x"},
        {L" \t D:\\ \r\n", L"D:\\"},
        {L"\fD:\\x", L"\fD:\\x"},
        {L"/", L"/"},
        {L"abcd//", L"abcd"},
        {L"  ", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(korv::NormaliseFolderPath(c.in), c.out) << rulestest::Narrow(c.in);
    const std::wstring longFolder = L"C:\\" + std::wstring(700, L'x');
    EXPECT_EQ(korv::NormaliseFolderPath(longFolder + L"\\"), longFolder);
    EXPECT_EQ(korv::FolderKey(L"C:/Daten/ÄÖ"), L"c:\\daten\\äö");
}

TEST(RuleInput, ListKeepsTwentyDistinctPlaces) {
    RuleInput in;
    in.folders = {L"C:\\Data\\", L"c:/data", L" D:\\ ", L""};
    // The result is the number of entries dropped: the second spelling of C:\Data and the blank
    // one.
    EXPECT_EQ(korv::NormaliseRuleInput(in), 2);
    EXPECT_EQ(in.folders, (Folders{L"C:\\Data", L"D:\\"}));
    for (int i = 0; i < 21; ++i)
        in.folders.push_back(L"E:\\f" + std::to_wstring(i));
    // 2 kept + 21 new = 23, so three go from the end and f17 is the twentieth.
    EXPECT_EQ(korv::NormaliseRuleInput(in), 3);
    EXPECT_EQ(in.folders.size(), 20u);
    EXPECT_EQ(in.folders.back(), L"E:\\f17");
}

TEST(RuleInput, JsonForms) {
    const korv::JsonValue off = Json(LR"({"desktop": false})");
    RuleInput in = RuleInput::FromJson(&off);
    EXPECT_FALSE(in.desktop);
    EXPECT_TRUE(in.folders.empty());
    EXPECT_EQ(RuleInput::ToJson(in).ToString(), LR"({"desktop":false,"folders":[]})");

    // A desktop value that is no boolean falls back to true, and 5 and null are skipped.
    const korv::JsonValue mixed = Json(LR"({"desktop": 0, "folders": ["D:\\In\\", 5, null, "d:/in", "E:\\"]})");
    in = RuleInput::FromJson(&mixed);
    EXPECT_TRUE(in.desktop);
    EXPECT_EQ(in.folders, (Folders{L"D:\\In", L"E:\\"}));

    const korv::JsonValue notObject = Json(L"[1]");
    EXPECT_TRUE(RuleInput::FromJson(&notObject).IsDefault());
    EXPECT_TRUE(RuleInput::FromJson(nullptr).IsDefault());
}

TEST(RuleInput, WatchListLeavesOutWhatCannotBeWatched) {
    RuleInput in;
    const std::wstring longFolder = L"F:\\" + std::wstring(600, L'x');
    in.folders = {L"D:\\In",
                  L"relative\\in",
                  L"C:in",
                  L"\\\\.\\pipe\\x",
                  L"\\\\?\\C:\\x",
                  longFolder,
                  L"c:/users/me/desktop",
                  L"\\\\server\\share"};
    korv::NormaliseRuleInput(in);
    // The long folder is kept in the list, just not watched.
    EXPECT_EQ(in.folders.size(), 8u);
    const Folders desktops = {L"C:\\Users\\me\\Desktop\\", L"C:\\Users\\Public\\Desktop"};
    EXPECT_EQ(korv::BuildWatchList(in, desktops),
              (Folders{L"C:\\Users\\me\\Desktop", L"C:\\Users\\Public\\Desktop", L"D:\\In", L"\\\\server\\share"}));
    in.desktop = false;
    // Without the desktops, c:/users/me/desktop is no longer a repeat and comes back in its own
    // spelling.
    EXPECT_EQ(korv::BuildWatchList(in, desktops), (Folders{L"D:\\In", L"c:/users/me/desktop", L"\\\\server\\share"}));
}

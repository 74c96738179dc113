/*
 * Checks that five pairs of functions, one pair per setting, turn small integers into fixed
 * lower-case words and back. A table lists the words of each pair in value order, so a word's
 * index is the value it stands for, and one loop puts all pairs through the same checks.
 */
#include "mirror/model/MirrorNames.h"

#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

TEST(MirrorNames, NamesAndParsers) {
    using NameFn = const wchar_t* (*)(int);
    using ParseFn = int (*)(const std::wstring&, int);
    struct Family {
        NameFn name;
        ParseFn parse;
        std::vector<std::wstring> names;
        int fallback;  // the value whose name unknown values get
    } families[] = {
        {DeleteModeName, ParseDeleteMode, {L"permanent", L"recycle", L"versions"}, 0},
        {MirrorModeName, ParseMirrorMode, {L"mirror", L"update", L"twoway"}, 0},
        {ConflictRuleName, ParseConflictRule, {L"newer", L"source", L"both"}, 0},
        {RunModeName, ParseRunMode, {L"continuous", L"interval", L"daily", L"start", L"manual"}, 0},
        {SpeedName, ParseSpeed, {L"low", L"normal", L"full"}, 1},
    };
    for (const Family& f : families) {
        for (size_t i = 0; i < f.names.size(); ++i) {
            EXPECT_EQ(f.name(static_cast<int>(i)), f.names[i]);
            EXPECT_EQ(f.parse(f.names[i], 99), static_cast<int>(i));
        }
        // Values just outside the range on either side get the fallback's name, so SpeedName(3)
        // gives "normal".
        EXPECT_EQ(f.name(-1), f.names[f.fallback]);
        EXPECT_EQ(f.name(static_cast<int>(f.names.size())), f.names[f.fallback]);
        // 7 is no valid value in these families, so getting it back proves that the caller's
        // default was used.
        EXPECT_EQ(f.parse(L"", 7), 7);
        std::wstring upper = f.names[1];
        upper[0] = static_cast<wchar_t>(upper[0] - L'a' + L'A');
        EXPECT_EQ(f.parse(upper, 7), 7) << "case-sensitive";
        EXPECT_EQ(f.parse(f.names[1] + L" ", 7), 7);
    }
}

}  // namespace
}  // namespace korv

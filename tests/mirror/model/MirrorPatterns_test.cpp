/*
 * Checks the pattern code in the order a pattern passes through it: splitting a typed list,
 * matching one wildcard text, and matching a path against a list. WildcardMatch compares exactly,
 * and MatchesAnyPattern adds the path rules on top, such as ignoring case and covering what lies
 * below a matched folder. Two tests use worst-case input, where ending soon matters as much as the
 * result. The last one reads a table that a separate step must have written beforehand.
 */
#include "mirror/model/MirrorPatterns.h"

#include "mirror/model/DeepPaths.h"
#include "support/HostPath.h"

#include "core/FileUtil.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace korv {
namespace {

using Patterns = std::vector<std::wstring>;

TEST(MirrorPatterns, ParsePatternList) {
    struct Case {
        std::wstring text;
        Patterns patterns;
    } cases[] = {
        {L"a;b c", {L"a", L"b", L"c"}},
        {L"\"a b\"", {L"a b"}},
        {L"\"\"", {}},
        {L"\"\" a", {L"a"}},
        {L"logs/", {L"logs"}},
        {L"*.tmp;\"My Folder\\\" ~*", {L"*.tmp", L"My Folder", L"~*"}},
        {L"\\", {}},
        {L"/", {}},
        {L"\\\\", {}},
        {L"", {}},
        {L" ;\t; ", {}},
        {L"a\tb\r\nc;;d", {L"a", L"b", L"c", L"d"}},
        {L"\"a;b\"c", {L"a;bc"}},
        {L"\\Temp\\", {L"\\Temp"}},
        {L"build/*.log", {L"build\\*.log"}},
        {L"x//", {L"x"}},
        {L"\"open", {L"open"}},  // an unclosed quote runs to the end
        {L"\"open end", {L"open end"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParsePatternList(c.text), c.patterns) << c.text;
}

// The pattern has to cover the whole text, and only '*' and '?' are special: brackets stand for
// themselves and a backslash is a character like the others. For "*ab" on "aab", the first a fits
// but b then meets the second a, so the star must take one character more and try again.
TEST(MirrorPatterns, WildcardMatchIsExact) {
    struct Case {
        const wchar_t* pattern;
        const wchar_t* text;
        bool match;
    } cases[] = {
        {L"*", L"", true},        {L"", L"", true},      {L"", L"a", false},         {L"?", L"", false},
        {L"?", L"\\", true},      {L"a*", L"A", false},  {L"A", L"a", false},        {L"*.txt", L"a\\b.txt", true},
        {L"a*b", L"ab\\b", true}, {L"**", L"", true},    {L"*ab", L"aab", true},     {L"a*", L"ba", false},
        {L"[a]", L"[a]", true},   {L"[a]", L"a", false}, {L"*?", L"", false},        {L"*?*", L"x", true},
        {L"a*b*", L"ab", true},   {L"ab*", L"a", false}, {L"*b*c", L"abxbyc", true}, {L"*b*c", L"abxbyd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.match) << c.pattern << L" | " << c.text;
}

// A pattern may begin at any component, or only at the root if it starts with a backslash, and has
// to end where a component ends. So "Temp" covers A\Temp\x.txt but not A\Temporary\x.txt. An
// ending ".*" also accepts a name without an extension, and an empty pattern or a lone backslash
// matches nothing.
TEST(MirrorPatterns, MatchesAnyPattern) {
    struct Case {
        Patterns patterns;
        const wchar_t* path;
        bool match;
    } cases[] = {
        {{L"*.TMP"}, L"Sub\\file.tmp", true},
        {{L"\\Temp"}, L"Temp", true},
        {{L"\\Temp"}, L"A\\Temp", false},
        {{L"\\Temp"}, L"Temp/x.txt", true},  // '/' in a path is '\'
        {{L"\\Temp"}, L"Temporary\\x.txt", false},
        {{L"Temp"}, L"A\\Temp\\x.txt", true},
        {{L"Temp"}, L"A\\Temporary\\x.txt", false},
        {{L"node_modules"}, L"web\\node_modules\\lib\\a.js", true},
        {{L"build\\*.log"}, L"build\\x.log", true},
        {{L"build\\*.log"}, L"src\\build\\x.log", true},
        {{L"build\\*.log"}, L"build\\sub\\x.log", true},  // '*' crosses '\'
        {{L"build\\*.log"}, L"xbuild\\x.log", false},
        {{L"build\\*.log"}, L"build\\x.txt", false},
        {{L"src\\build"}, L"src\\build\\deep\\x.txt", true},
        {{L"src\\build"}, L"a\\src\\build\\x.txt", true},
        {{L"src\\build"}, L"src\\builder\\x.txt", false},
        {{L"docs\\readme.*"}, L"Docs\\README", true},
        {{L"?"}, L"x", true},
        {{L"?"}, L"xy", false},
        {{L"", L"*.bak"}, L"a\\x.BAK", true},
        {{L""}, L"x", false},
        {{}, L"x", false},
        {{L"a", L"b", L"c"}, L"q\\c", true},
        {{L"\\"}, L"x", false},
    };
    for (const Case& c : cases) {
        std::wstring shown;
        for (const std::wstring& p : c.patterns)
            shown += p + L" ";
        EXPECT_EQ(MatchesAnyPattern(c.patterns, c.path), c.match) << shown << L"| " << c.path;
    }
}

// Patterns such as "*a*a*a*...b" make a naive recursive matcher take
// exponential time; this one backtracks to the last '*' only.
TEST(MirrorPatterns, ManyStarsOnTheLongestPathEndQuickly) {
    // Each of the 200 stars has many places to stop, and as the text holds no b, none of them
    // leads to a match.
    std::wstring pattern;
    for (int i = 0; i < 200; ++i)
        pattern += L"*a";
    pattern += L"b";
    const std::wstring text(32767, L'a');
    EXPECT_FALSE(WildcardMatch(pattern, text));
    EXPECT_FALSE(MatchPattern(pattern, text));
    // The same pattern does match once a b follows, so the quick answer above is no mere refusal
    // of long input.
    EXPECT_TRUE(WildcardMatch(pattern, text + L"b"));
    std::wstring longPattern;
    // Grows by two up to 32766 characters, so that the final b makes the pattern as long as the
    // text.
    while (longPattern.size() < 32767 - 1)
        longPattern += L"*a";
    longPattern += L"b";
    EXPECT_FALSE(WildcardMatch(longPattern, text));
    // 16000 + 1 + 16766 characters give 32767 again, now as two components, for a pattern that is
    // free, tied to the root or below another folder.
    const std::wstring path = std::wstring(16000, L'a') + L"\\" + std::wstring(16766, L'a');
    EXPECT_FALSE(MatchesAnyPattern({pattern, L"\\" + pattern, L"x\\" + pattern}, path));
}

// A pattern holding '\\' is matched from every folder start to every
// component end at once: on paths of thousands of components it ends as soon
// as one short one would (each of these took minutes when every start and end
// was tried on its own).
TEST(MirrorPatterns, PatternsWithABackslashOnTheDeepestPathsEndQuickly) {
    const std::wstring deep = mirrortest::NestedPath(L"d", 3000);
    // About 2,500 folders and then x.js, close to the limit of 32767 characters.
    const std::wstring modules = mirrortest::NestedPathUpTo(L"node_modules", L"x.js", 32767);
    struct Case {
        std::wstring pattern;
        const std::wstring& path;
        // A hit may end early in the path: d\d already matches on the first two of the 3000
        // components, as the rest lies below them.
        bool match;
    } cases[] = {
        {L"*\\b", deep, false},
        {L"\\*\\b", deep, false},
        {L"d\\*\\b", deep, false},
        {L"d\\d", deep, true},
        {L"\\d\\d", deep, true},
        {L"node_modules\\*.jsx", modules, false},
        {L"\\*\\node_modules\\y.js", modules, false},
        {L"node_modules\\*\\z", modules, false},
        {L"*\\b", modules, false},
        {L"node_modules\\*.js", modules, true},
        {L"node_modules\\x.*", modules, true},
        {L"\\node_modules\\*\\x", modules, false},
        {L"\\node_modules\\*\\x.js", modules, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchesAnyPattern({c.pattern}, c.path), c.match) << c.pattern;
}

// The table the host step wrote from Python's fnmatch.fnmatchcase on
// lower-cased texts: where the two agree, and where ours differs on purpose.
TEST(MirrorPatterns, AgreeWithPythonFnmatchExceptOnPurpose) {
    const std::wstring table =
        korvtest::HostPathUnderWine(std::string(KORV_BUILD_DIR) + "/tests/mirror_pattern_table.tsv");
    std::wstring text;
    // Stops here without a table, as there would be no rows to compare.
    ASSERT_TRUE(ReadUtf8File(table, text)) << "no table from the host step test_mirror_engine_fnmatch: " << table;
    std::wistringstream lines(text);
    std::wstring line;
    int rows = 0, differing = 0;
    while (std::getline(lines, line)) {
        std::vector<std::wstring> f;
        // Splits at each tab and keeps empty fields, since a pattern or text may be empty. After
        // the last tab, find gives npos and substr runs to the end of the line.
        for (size_t start = 0;;) {
            const size_t tab = line.find(L'\t', start);
            f.push_back(line.substr(start, tab - start));
            if (tab == std::wstring::npos) break;
            start = tab + 1;
        }
        ASSERT_EQ(f.size(), 5u) << line;
        const bool expected = f[3] == L"1";
        const bool ours = f[0] == L"any" ? MatchesAnyPattern({f[1]}, f[2]) : MatchPattern(f[1], f[2]);
        EXPECT_EQ(ours, expected) << f[0] << L": " << f[1] << L" | " << f[2];
        ++rows;
        // The fourth field is the result expected of our matcher; it is set against the fifth to
        // count the rows that differ on purpose.
        differing += f[3] != f[4];
    }
    // An empty table, or one without any intended difference, would otherwise pass unnoticed.
    EXPECT_GT(rows, 0);
    EXPECT_GT(differing, 0);
}

}  // namespace
}  // namespace korv

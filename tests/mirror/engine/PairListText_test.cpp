/*
 * Checks the editable text form of a pair list: one "source => target" line per pair, with a
 * leading '#' for a disabled one. Writing, parsing and the way there and back are tested on
 * strings alone, without touching any folder. The text carries just the paths and the enabled
 * flag, so a list parsed from it has lost its other settings. The last test covers the step that
 * fetches these from the previous list, matching pairs by their paths.
 */
#include "mirror/model/MirrorNames.h"
#include "mirror/engine/PairListText.h"

#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korv {
namespace {

// The remaining settings stay at their defaults, so a parsed pair equals one built here only if
// the parser left them alone as well.
MirrorPair Pair(std::wstring src, std::wstring dst, bool enabled = true) {
    MirrorPair p;
    p.src = std::move(src);
    p.dst = std::move(dst);
    p.enabled = enabled;
    return p;
}

TEST(PairListText, PairsToText) {
    EXPECT_EQ(PairsToText({}), L"");
    MirrorPair withSettings = Pair(L"C:\\a", L"D:\\b");
    // The mode has no place in the text: the line for this pair looks like that of a pair without
    // settings. The last line ends in CR LF too.
    withSettings.mode = kMirrorModeTwoWay;
    EXPECT_EQ(PairsToText({withSettings, Pair(L"C:\\c d", L"[STICK]\\e", false)}),
              L"C:\\a => D:\\b\r\n# C:\\c d => [STICK]\\e\r\n");
}

TEST(PairListText, ParsePairsText) {
    struct Case {
        const char* name;
        std::wstring text;
        // 0 if the whole text was read, else the number of the line at fault, counted from 1.
        // Blank lines count: two of them before a bad line give 3.
        int result;
        // What out holds afterwards. On an error the pairs from the lines before it stay, as in
        // the case whose second line has no separator.
        std::vector<MirrorPair> pairs;
    } cases[] = {
        {"empty", L"", 0, {}},
        {"blank lines", L"\r\n \t\r\n\n", 0, {}},
        {"one pair", L"C:\\a => D:\\b", 0, {Pair(L"C:\\a", L"D:\\b")}},
        {"no blanks around =>", L"C:\\a=>D:\\b\n", 0, {Pair(L"C:\\a", L"D:\\b")}},
        {"CR LF and LF",
         L"C:\\a => D:\\b\r\nC:\\c => D:\\d\nC:\\e => D:\\f\r\n",
         0,
         {Pair(L"C:\\a", L"D:\\b"), Pair(L"C:\\c", L"D:\\d"), Pair(L"C:\\e", L"D:\\f")}},
        {"disabled", L"# C:\\a => D:\\b", 0, {Pair(L"C:\\a", L"D:\\b", false)}},
        {"disabled, indented", L"  \t#C:\\a=>D:\\b", 0, {Pair(L"C:\\a", L"D:\\b", false)}},
        {"'#' inside a path", L"C:\\a#1 => D:\\#b", 0, {Pair(L"C:\\a#1", L"D:\\#b")}},
        {"quotes and |", L"\"C:\\my files\" | \"D:\\back up\"", 0, {Pair(L"C:\\my files", L"D:\\back up")}},
        {"=> wins over |", L"C:\\a|b => D:\\c", 0, {Pair(L"C:\\a|b", L"D:\\c")}},
        {"slashes and trailing separators", L"C:/a/ => D:\\b\\\\", 0, {Pair(L"C:\\a", L"D:\\b")}},
        {"a drive root keeps its '\\'", L"C:\\ => D:\\x", 0, {Pair(L"C:\\", L"D:\\x")}},
        {"letter case stays", L"C:\\Fotos => d:\\FOTOS", 0, {Pair(L"C:\\Fotos", L"d:\\FOTOS")}},
        {"second line without separator", L"C:\\a => D:\\b\r\nC:\\c D:\\d\r\n", 2, {Pair(L"C:\\a", L"D:\\b")}},
        {"only '#'", L"#\n", 1, {}},
        {"empty target", L"C:\\a => ", 1, {}},
        {"empty quoted source", L"\"\" => D:\\b", 1, {}},
        {"nested", L"C:\\a => C:\\a\\sub", 1, {}},
        {"nested the other way", L"C:\\a\\sub => c:/A", 1, {}},
        {"the same folder", L"C:\\a => C:\\A\\", 1, {}},
        {"after blank lines", L"\n\nC:\\a => C:\\a", 3, {}},
        {"siblings are fine", L"C:\\a => C:\\ab", 0, {Pair(L"C:\\a", L"C:\\ab")}},
    };
    for (const Case& c : cases) {
        // Starts with a leftover pair, so that a parser that appends, or returns early without
        // clearing the list, is caught by the empty and the failing cases.
        std::vector<MirrorPair> out = {Pair(L"old", L"stale")};
        EXPECT_EQ(ParsePairsText(c.text, out), c.result) << c.name;
        EXPECT_EQ(out, c.pairs) << c.name;
    }
}

TEST(PairListText, FiftyPairsAtMost) {
    std::wstring text;
    for (int i = 1; i <= 51; ++i)
        text += L"C:\\q" + std::to_wstring(i) + L" => D:\\z" + std::to_wstring(i) + L"\n";
    std::vector<MirrorPair> out;
    EXPECT_EQ(ParsePairsText(text, out), 51);
    ASSERT_EQ(out.size(), 50u);
    EXPECT_EQ(out.back(), Pair(L"C:\\q50", L"D:\\z50"));
}

TEST(PairListText, RoundTrips) {
    // Chosen for what could be misread: a '#' inside a path of a disabled pair, where only the
    // first one is the marker, blanks in names, a bare drive root, and placeholders, which must
    // come back unexpanded.
    const std::vector<std::vector<MirrorPair>> lists = {
        {},
        {Pair(L"C:\\a", L"D:\\b")},
        {Pair(L"C:\\my files", L"D:\\x y"), Pair(L"C:\\#1", L"D:\\a#b", false), Pair(L"%USERPROFILE%\\a", L"[STICK]")},
        {Pair(L"\\\\srv\\share\\a", L"C:\\"), Pair(L"C:\\a", L"C:\\ab", false)},
    };
    for (const auto& pairs : lists) {
        std::vector<MirrorPair> back;
        const std::wstring text = PairsToText(pairs);
        EXPECT_EQ(ParsePairsText(text, back), 0) << text;
        EXPECT_EQ(back, pairs) << text;
        // The same text with LF line ends, as another editor saves it.
        std::wstring lf;
        for (wchar_t ch : text)
            if (ch != L'\r') lf += ch;
        // back still holds the pairs from the first parse, so the comparison also needs the parser
        // to replace them.
        EXPECT_EQ(ParsePairsText(lf, back), 0);
        EXPECT_EQ(back, pairs) << lf;
        // Parsing LF text does not carry over into writing: the result has CR LF again.
        EXPECT_EQ(PairsToText(back), text);
    }

    // Quoted and '|' lines come back in the plain form.
    std::vector<MirrorPair> parsed;
    ASSERT_EQ(ParsePairsText(L"\"C:\\a b\"|\"D:\\c\"\r\n#  C:/x => D:/y/\r\n", parsed), 0);
    EXPECT_EQ(PairsToText(parsed), L"C:\\a b => D:\\c\r\n# C:\\x => D:\\y\r\n");
}

TEST(PairListText, CopyPairSettingsByPath) {
    MirrorPair twoWay = Pair(L"C:\\Fotos", L"E:\\Fotos");
    twoWay.mode = kMirrorModeTwoWay;
    twoWay.excludes = L"*.tmp";
    twoWay.intervalMin = 15;
    MirrorPair update = Pair(L"C:\\Docs", L"E:\\Docs");
    update.mode = kMirrorModeUpdate;
    update.speed = kSpeedLow;
    // The same two paths as twoWay in other letter case. Its conflict setting must not show up in
    // the result.
    MirrorPair duplicate = Pair(L"c:\\fotos", L"e:\\fotos");
    duplicate.conflict = kConflictBoth;
    const std::vector<MirrorPair> previous = {twoWay, update, duplicate};

    MirrorPair stale = Pair(L"C:\\Docs", L"E:\\Docs2");
    stale.deleteExtra = true;  // the new list's own values for a pair that changed
    std::vector<MirrorPair> pairs = {Pair(L"C:\\FOTOS", L"E:\\fotos", false), stale, Pair(L"C:\\Neu", L"E:\\Neu"),
                                     Pair(L"C:\\Docs", L"E:\\Docs")};
    // A pair matches if source and target both agree, without regard to letter case. It then takes
    // over the old settings but keeps its own spelling of the paths and its own enabled flag.
    CopyPairSettingsByPath(pairs, previous);

    MirrorPair fotos = twoWay;  // the first match, not the later duplicate
    fotos.src = L"C:\\FOTOS";
    fotos.dst = L"E:\\fotos";
    fotos.enabled = false;
    EXPECT_EQ(pairs[0], fotos);
    EXPECT_EQ(pairs[1], stale) << "a changed target is another pair";
    EXPECT_EQ(pairs[2], Pair(L"C:\\Neu", L"E:\\Neu"));
    EXPECT_EQ(pairs[3], update);

    // Absent values become absent.
    std::vector<MirrorPair> cleared = {stale};
    // With this target the pair matches update, which has no deleteExtra. The true set above must
    // give way to "absent", not survive because there is nothing to copy.
    cleared[0].dst = L"E:\\Docs";
    CopyPairSettingsByPath(cleared, previous);
    EXPECT_FALSE(cleared[0].deleteExtra.has_value());
    EXPECT_EQ(cleared[0].speed, kSpeedLow);
}

}  // namespace
}  // namespace korv

/*
 * Holds the pattern engine to std::wregex where both should agree, and to fixed verdicts
 * elsewhere. Two matchers stand behind it: an automaton that reads each unit once, and a
 * backtracking matcher that pays for its work from a step budget and also serves patterns with
 * backreferences or too many states. Search chooses between them, while Backtrack runs the second
 * directly so that both can be held to one table. A spent budget gives kTooComplex, which the
 * tests keep apart from kNoMatch.
 */
#include "RulesTestSupport.h"

#include "rules/regex/RuleRegex.h"

#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

using korv::RuleRegex;
using rulestest::Narrow;

namespace {

// One pattern with several names. No verdict is stored, since the standard library supplies it
// when the test runs.
struct SearchCase {
    const wchar_t* pattern;
    std::vector<std::wstring> names;
};

// Ordinary patterns on ASCII names: the verdict of std::wregex (ECMAScript,
// case-insensitive) is the reference.
const SearchCase kOrdinary[] = {
    {L"^inv", {L"Invoice.pdf", L"my-invoice.pdf", L""}},
    {L"inv", {L"my-invoice.pdf", L"INV", L"in"}},
    {L"\\.pdf$", {L"a.PDF", L"a.pdf.bak", L".pdf"}},
    {L"^IMG_\\d{4}", {L"IMG_2024.jpg", L"img_12.jpg", L"xIMG_2024"}},
    {L"[a-c]+x", {L"ABX", L"dx", L"cbax"}},
    {L"[^0-9]", {L"123", L"12a", L""}},
    {L"colou?r", {L"color", L"COLOUR", L"colouur"}},
    {L"(ab)+c", {L"ababc", L"ac", L"abABc"}},
    {L"a{2,3}b", {L"aab", L"ab", L"aaaab", L"AAAB"}},
    {L"a{2,}", {L"a", L"aa"}},
    {L"^a{3}$", {L"aaa", L"aa", L"aaaa"}},
    {L"x*?y", {L"xxy", L"x"}},
    {L"a.*?b", {L"a123b", L"a123"}},
    {L"(cat|dog)s?$", {L"Dogs", L"bird", L"hotdog"}},
    {L"\\bword\\b", {L"a word here", L"swordfish", L"word"}},
    {L"\\Bor", {L"word", L"or"}},
    {L"(a)\\1", {L"aa", L"ab"}},
    {L"(\\w+)-\\1$", {L"abc-abc", L"abc-abd"}},
    {L"foo(?=bar)", {L"foobar", L"foobaz"}},
    {L"foo(?!bar)", {L"foobar", L"foobaz"}},
    {L"^(?:a|b)*$", {L"abba", L"abc", L""}},
    {L"\\s", {L"a b", L"ab"}},
    {L"\\S+\\s\\S+", {L"hello world", L"hello"}},
    {L"^[\\d_]+$", {L"2024_05", L"file_2024"}},
    {L"[\\w.-]+@[\\w.-]+\\.[a-z]{2,}", {L"me@example.com", L"me@host"}},
    {L"\\(1\\)", {L"Kopie (1).txt", L"Kopie 1.txt"}},
    {L"^$", {L"", L"a"}},
    {L"a|", {L"b"}},
    {L"[.]", {L"a.b", L"ab"}},
    {L"\\x41", {L"a", L"b"}},
    {L"\\u0042", {L"b", L"a"}},
    {L"a\\tb", {L"a\tb", L"ab"}},
    {L"^.{3}$", {L"abc", L"abcd"}},
    {L"(a*)*b", {L"aaab", L"aaa"}},
    {L"^(a|ab)(c|bcd)(d*)$", {L"abcd", L"abd"}},
    {L"[A-Z][a-z]+", {L"hello", L"1"}},
    {L"^x+?$", {L"xxx"}},
    {L"^\\d+\\.\\d+$", {L"12.34", L"12a34"}},
    {L"[-a]", {L"-", L"b"}},
    {L"[a-]", {L"-", L"b"}},
    {L"^(?=.*\\d)(?=.*x).{3,}$", {L"ab1x", L"abx", L"1x"}},
    {L"^(?!tmp).*\\.log$", {L"tmp.log", L"app.log"}},
    {L"\\D\\W\\S", {L"a-b", L"1-b", L"a b"}},
    {L"(a|b|c|d)+?e", {L"abcde", L"abcd"}},
    {L"[\\s\\d]", {L"a1", L"ab"}},
    {L"^(ab|a)(bc|c)$", {L"abc"}},
    {L"(?:x{2}){2}", {L"xxxx", L"xxx"}},
    {L"Rechnung|Invoice", {L"rechnung-04.pdf", L"Beleg.pdf"}},
};

// Patterns that do not compile, with std::wregex as the reference.
const wchar_t* const kInvalid[] = {L"(",      L")",       L"a)", L"[a", L"*a", L"a{2,1}", L"\\",    L"(?<x>a)",
                                   L"\\1",    L"[b-a]",   L"+",  L"?",  L"a{", L"(?:a",   L"a(?=b", L"x{99999999999}",
                                   L"(?=a)*", L"a(?!b)+", L"^*"};

// Uses regex_search, not regex_match: a pattern may hit anywhere in the name unless it anchors
// itself, so "inv" is found in "my-invoice.pdf".
bool StdVerdict(const std::wstring& pattern, const std::wstring& name) {
    const std::wregex re(pattern, std::regex_constants::ECMAScript | std::regex_constants::icase);
    return std::regex_search(name, re);
}

// The constructor reports a bad pattern by throwing regex_error, which is turned into false here
// so that a table of bad patterns can be walked to its end.
bool StdCompiles(const std::wstring& pattern) {
    try {
        std::wregex re(pattern, std::regex_constants::ECMAScript | std::regex_constants::icase);
        return true;
    } catch (const std::regex_error&) {
        return false;
    }
}

// Runs fn on a thread with a 1 MB stack, as the program's own threads have.
template <typename Fn>
void OnSmallStack(Fn fn) {
    // A thread procedure takes a single void pointer and a lambda with captures does not convert
    // to one, so the callable travels by address in this struct.
    struct Ctx {
        Fn* fn;
    } ctx{&fn};
    auto proc = [](void* p) -> DWORD {
        (*static_cast<Ctx*>(p)->fn)();
        return 0;
    };
    // With this flag the 1 << 20 bytes (1 MB) are the reserved size, the limit the stack can grow
    // to. Without it they would be the initial commit, and the reserve could be larger.
    HANDLE thread = CreateThread(nullptr, 1 << 20, proc, &ctx, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_NE(thread, nullptr);
    // The thread uses ctx and fn, which live in this call's frame, so the function must not return
    // before the thread has ended.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

}  // namespace

TEST(RuleRegex, OrdinaryPatternsAgreeWithTheStandardLibrary) {
    for (const SearchCase& c : kOrdinary) {
        std::wstring error;
        const auto re = RuleRegex::Compile(c.pattern, &error);
        // Fatal, since re is dereferenced for each name below.
        ASSERT_NE(re, nullptr) << Narrow(c.pattern) << ": " << Narrow(error);
        for (const std::wstring& name : c.names)
            EXPECT_EQ(re->Found(name), StdVerdict(c.pattern, name)) << Narrow(c.pattern) << " on " << Narrow(name);
    }
}

TEST(RuleRegex, InvalidPatternsAreRefusedLikeTheStandardLibraryDoes) {
    for (const wchar_t* p : kInvalid) {
        std::wstring error;
        // A refusal has two parts, a null result and a message for the user.
        EXPECT_EQ(RuleRegex::Compile(p, &error), nullptr) << Narrow(p);
        EXPECT_FALSE(error.empty()) << Narrow(p);
        // Checks the table itself: a pattern the standard library accepts does not belong in it.
        EXPECT_FALSE(StdCompiles(p)) << Narrow(p);
    }
}

TEST(RuleRegex, BackreferenceToAGroupThatTookNoPartMatchesEmpty) {
    // ECMAScript semantics, where the standard library of this toolchain
    // fails the match instead.
    const auto re = RuleRegex::Compile(L"^(\\d)(\\d)?\\2$");
    // Group 1 takes the only digit, group 2 is skipped, and \2 matches nothing, so the end anchor
    // holds.
    EXPECT_TRUE(re->Found(L"1"));
    EXPECT_TRUE(re->Found(L"122"));
    // If group 2 takes the 2, \2 needs another one; if it is skipped, \2 is empty and the end
    // anchor fails before the 2.
    EXPECT_FALSE(re->Found(L"12"));
}

TEST(RuleRegex, LettersFoldAsToLowerDoes) {
    EXPECT_TRUE(RuleRegex::Compile(L"ü")->Found(L"MÜLL.txt"));
    EXPECT_TRUE(RuleRegex::Compile(L"^Ärger")->Found(L"ärger.pdf"));
    // The name's Ö is folded to ö, the upper end of the range, before the class is tested.
    EXPECT_TRUE(RuleRegex::Compile(L"[ä-ö]")->Found(L"Ö"));
    EXPECT_TRUE(RuleRegex::Compile(L"(é)\\1")->Found(L"éÉ"));
    // Folding must come before the negation: Ü becomes ü, which the class excludes. Testing the
    // raw unit would wrongly find it.
    EXPECT_FALSE(RuleRegex::Compile(L"[^ü]")->Found(L"Ü"));
    EXPECT_EQ(korv::FoldChar(L'Ä'), L'ä');
    EXPECT_EQ(korv::FoldChar(L'a'), L'a');
}

TEST(RuleRegex, OrdinarySearchesOnTheLongestNamesEndWithAVerdict) {
    // Search is used instead of Found because it tells a spent budget from an honest no; these
    // patterns must not reach kTooComplex even at this length.
    const std::wstring longName(32767, L'x');
    EXPECT_EQ(RuleRegex::Compile(L"abc")->Search(longName), RuleRegex::Result::kNoMatch);
    EXPECT_EQ(RuleRegex::Compile(L"x{5}y")->Search(longName), RuleRegex::Result::kNoMatch);
    EXPECT_EQ(RuleRegex::Compile(L"x$")->Search(longName), RuleRegex::Result::kMatch);
    EXPECT_EQ(RuleRegex::Compile(L"^x*$")->Search(longName), RuleRegex::Result::kMatch);
    // The backreference brings in the backtracking matcher, which must get through 32767 units
    // within its default budget.
    EXPECT_EQ(RuleRegex::Compile(L"^(x)\\1*$")->Search(longName), RuleRegex::Result::kMatch);
}

TEST(RuleRegex, HostilePatternsEndOnASmallStack) {
    // Builds 250 opening brackets, an a, 250 times ")+" and a b. This strains the recursion depth
    // as well as the number of ways to match.
    std::wstring nested;
    for (int i = 0; i < 250; ++i)
        nested += L'(';
    nested += L'a';
    for (int i = 0; i < 250; ++i)
        nested += L")+";
    nested += L'b';
    // unit is the character the name repeats. linear states what Linear() must return and also
    // selects the expected verdict.
    struct Hostile {
        std::wstring pattern;
        wchar_t unit;
        bool linear;
    };
    // Nesting costs a backtracking matcher its budget; the automaton reads
    // each unit once and says no. Backreferences keep the backtracking
    // matcher and its budget.
    const std::vector<Hostile> hostile = {
        {L"(a+)+$", L'a', true},
        {L"(a|aa)*c", L'a', true},
        {L"(x+x+)+y", L'x', true},
        {nested, L'a', true},
        {L"(.*)(.*)(.*)(.*)(.*)\\5\\4\\3\\2\\1x", L'a', false},
        {L"^((a*)*\\2)*$", L'a', false},
        {L"^((a+)+\\2)x", L'a', false},
    };
    // Compiling and searching both happen inside the callable, so a recursion too deep for 1 MB in
    // either would show here.
    OnSmallStack([&] {
        for (size_t length : {size_t{255}, size_t{32767}}) {
            for (const Hostile& h : hostile) {
                const auto re = RuleRegex::Compile(h.pattern);
                ASSERT_NE(re, nullptr);
                EXPECT_EQ(re->Linear(), h.linear) << Narrow(h.pattern);
                // The closing exclamation mark spoils the match only at the end, after a
                // backtracking matcher has found many ways to split the run before it. For length
                // 255 that run has 254 units.
                const std::wstring name = std::wstring(length - 1, h.unit) + L'!';
                EXPECT_EQ(re->Search(name), h.linear ? RuleRegex::Result::kNoMatch : RuleRegex::Result::kTooComplex)
                    << Narrow(h.pattern) << " " << length;
            }
        }
    });
}

TEST(RuleRegex, UnitsComparedByABackreferenceAreSteps) {
    // Few choices, but each backreference compares thousands of units.
    const auto re = RuleRegex::Compile(L"(a*)\\1\\1\\1\\1b");
    // Without a b the match must fail. The group and its four repeats can each cover up to 6553
    // units, a fifth of the name, so counting only choices would hide most of the work.
    EXPECT_EQ(re->Search(std::wstring(32767, L'a')), RuleRegex::Result::kTooComplex);
    // The group gives back units until it holds 8: five times 8 is 40, and the b follows.
    EXPECT_EQ(re->Search(std::wstring(40, L'a') + L'b'), RuleRegex::Result::kMatch);
}

TEST(RuleRegex, OneBudgetServesSeveralSearches) {
    const auto hostile = RuleRegex::Compile(L"^((a+)+\\2)x");
    const auto ordinary = RuleRegex::Compile(L"(\\d)\\1");
    const auto linear = RuleRegex::Compile(L"^(a+)+x");
    const std::wstring name = std::wstring(254, L'a') + L'!';

    korv::RegexBudget budget;
    // The group takes the first 1 of 2011 and \1 the second. The search must cost something yet
    // leave most tests of the budget still possible, hence the two bounds below.
    EXPECT_EQ(ordinary->Search(L"scan 2011.pdf", budget), RuleRegex::Result::kMatch);
    EXPECT_LT(budget.steps, korv::RegexBudget::kSteps);
    EXPECT_GT(budget.steps, 0u);
    // Draws on what the first search left and uses it up, so the counter stops at 0 and does not
    // wrap.
    EXPECT_EQ(hostile->Search(name, budget), RuleRegex::Result::kTooComplex);
    EXPECT_EQ(budget.steps, 0u);
    // Spent for every search that backtracks; the automaton needs none.
    EXPECT_EQ(ordinary->Search(L"scan 2011.pdf", budget), RuleRegex::Result::kTooComplex);
    // The same budget at 0 still gives real verdicts here, a no and then a yes.
    EXPECT_EQ(linear->Search(name, budget), RuleRegex::Result::kNoMatch);
    EXPECT_EQ(linear->Search(L"aax", budget), RuleRegex::Result::kMatch);
    // The pattern that was refused above works again with a new budget: the exhaustion belongs to
    // the budget and not to the compiled pattern.
    korv::RegexBudget fresh;
    EXPECT_EQ(ordinary->Search(L"scan 2011.pdf", fresh), RuleRegex::Result::kMatch);
}

namespace {

// A pattern, a name and the fixed verdict that both matchers must reach. Rows that leave out the
// last field are run on both.
struct Verdict {
    const wchar_t* pattern;
    std::wstring name;
    bool match;
    // False where the backtracking matcher would run two thousand million
    // empty iterations to reach the count.
    bool backtrack = true;
};

// A repeated group's captures are cleared at the start of each iteration.
const Verdict kRepeatCaptures[] = {
    {L"^(?:(a)|b)+\\1$", L"ab", true},
    {L"^(?:(a)|b)+\\1$", L"aa", true},
    {L"^(?:(a)|b)+\\1$", L"aba", false},
    {L"(?:(a)|b){2}\\1", L"ab", true},
    {L"^(?:(a)|(b))+\\1\\2$", L"abb", true},
    {L"^(z)((a+)?(b+)?(c))*\\4$", L"zaacbbbcac", true},
    {L"^(z)((a+)?(b+)?(c))*\\4$", L"zaacbbbcacbbb", false},
};

// Corners of the syntax, on the automaton and on the backtracking matcher.
const Verdict kCorners[] = {
    // Empty alternatives and empty groups.
    {L"a|", L"b", true},
    {L"|a", L"", true},
    {L"^(?:a|)$", L"", true},
    {L"^(?:a|)$", L"a", true},
    {L"^(?:a|)$", L"b", false},
    {L"^x(|y)z$", L"xz", true},
    {L"^x(|y)z$", L"xyyz", false},
    {L"(?:)*", L"", true},
    {L"^(?:)*$", L"a", false},
    {L"^(?:)+x$", L"x", true},
    {L"^(?:a*)*$", L"aaa", true},
    {L"^(?:a*)*$", L"ab", false},
    {L"^(?:a?)+?$", L"aa", true},
    {L"^(?:|a|b)*c$", L"abac", true},
    // Counted repeats, up to the largest count that compiles.
    {L"x{0}", L"", true},
    {L"^a{0}$", L"a", false},
    {L"^(?:a{2}){3}$", L"aaaaaa", true},
    {L"^(?:a{2}){3}$", L"aaaaa", false},
    {L"a{2147483646}", std::wstring(300, L'a'), false},
    {L"a{2147483646,}", L"aaa", false},
    {L"^(?:a?){2147483646}$", L"", true, false},
    {L"^(?:a?){2147483646}$", std::wstring(300, L'a'), true, false},
    {L"^(?:a?){2147483646}$", std::wstring(300, L'a') + L'b', false, false},
    {L"^(?:\\b|a){2147483646}$", L"", false, false},
    {L"^(?:\\b|a){2147483646}$", L"aa", true, false},
    {L"^(?:ab){300}$",
     []() {
         // 300 pairs in mixed case, 600 units, so the count must be met exactly while letters are
         // folded.
         std::wstring s;
         for (int i = 0; i < 300; ++i)
             s += L"Ab";
         return s;
     }(),
     true},
    {L"^(?:ab){300}$",
     []() {
         std::wstring s;
         // 299 pairs and a single a: the last iteration lacks its b, one unit short of a match.
         for (int i = 0; i < 299; ++i)
             s += L"ab";
         return s + L'a';
     }(),
     false},
    {L"^a{257,}$", std::wstring(257, L'a'), true},
    {L"^a{257,}$", std::wstring(256, L'a'), false},
    {L"^(?:a|b){0,300}$", std::wstring(300, L'b'), true},
    {L"^(?:a|b){0,300}$", std::wstring(301, L'b'), false},
    {L"^(?:a|b){0,300}?$", std::wstring(299, L'a'), true},
    {L"^(?:(?:a|b){300}){2}$", std::wstring(600, L'a'), true},
    {L"^(?:(?:a|b){300}){2}$", std::wstring(599, L'a'), false},
    // Classes with escapes.
    {L"[\\d]", L"x5", true},
    {L"[\\D]", L"55", false},
    {L"[^\\w]", L"a-", true},
    {L"[^\\w]", L"a_", false},
    {L"^[\\s\\S]$", L"\n", true},
    {L"[\\b]", L"\b", true},
    {L"[\\b]", L"b", false},
    {L"^[a\\-z]$", L"-", true},
    {L"^[a\\-z]$", L"m", false},
    {L"^[\\w-]+$", L"a-b_1", true},
    {L"^[\\x41-\\x43]$", L"b", true},
    {L"^[\\x41-\\x43]$", L"d", false},
    {L"[\\u00e4]", L"\u00C4", true},
    {L"^[\\]]$", L"]", true},
    {L"[]", L"a", false},
    {L"^[^]$", L"\n", true},
    {L"^[^\\d\\s]+$", L"ab", true},
    {L"^[^\\d\\s]+$", L"a b", false},
    // Word boundaries.
    {L"\\bfoo", L"a foo", true},
    {L"\\bfoo", L"afoo", false},
    {L"foo\\b", L"foo.", true},
    {L"foo\\b", L"foob", false},
    {L"\\b", L"", false},
    {L"\\B", L"", true},
    {L"\\B", L"a", false},
    {L"^\\B$", L"", true},
    {L"a\\b\\u00e9", L"a\u00E9", true},
    {L"\\b\\u00e9", L"\u00E9", false},
    {L"\\B_\\B", L"a_b", true},
    // Anchors in the middle.
    {L"a^b", L"ab", false},
    {L"a$b", L"ab", false},
    {L"(?:^|_)x", L"_x", true},
    {L"(?:^|_)x", L"ax", false},
    {L"x(?:$|_)", L"x", true},
    {L"x(?:$|_)", L"xa", false},
    {L"^$|a", L"", true},
    {L"a|^$", L"b", false},
    {L"(^a|b$)", L"ba", false},
    {L"(^a|b$)", L"cb", true},
    {L"(?:^)+a", L"ba", false},
    {L"(?:$)*a", L"ba", true},
    {L"a(?:$)?b", L"ab", true},
    // Line terminators are no "." and no anchor.
    {L"^.$", L"\r", false},
    {L"a.b", L"a\u2028b", false},
    {L"a$", L"a\n", false},
};

// Runs each row through Search and, unless the row opts out, through Backtrack as well. A pattern
// that fails to compile ends this helper, so the rows after it are not checked.
void ExpectVerdicts(const Verdict* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Verdict& c = cases[i];
        std::wstring error;
        const auto re = RuleRegex::Compile(c.pattern, &error);
        ASSERT_NE(re, nullptr) << Narrow(c.pattern) << ": " << Narrow(error);
        const RuleRegex::Result want = c.match ? RuleRegex::Result::kMatch : RuleRegex::Result::kNoMatch;
        korv::RegexBudget plenty;
        // About a million million steps, so that a row fails on its verdict and not on the budget.
        // The shift needs the 64-bit type, as a plain int cannot hold the result.
        plenty.steps = uint64_t{1} << 40;
        EXPECT_EQ(re->Search(c.name), want) << Narrow(c.pattern) << " on \"" << Narrow(c.name) << "\"";
        // Search has already checked the row; only the direct backtracking run is left out.
        if (!c.backtrack) continue;
        EXPECT_EQ(re->Backtrack(c.name, plenty), want) << Narrow(c.pattern) << " on \"" << Narrow(c.name) << "\"";
    }
}

}  // namespace

// In the first row, on "ab", the second iteration takes b and clears group 1, so \1 matches
// nothing and the end is reached. On "aba" the third iteration captures a again, and \1 finds no
// further a.
TEST(RuleRegex, RepeatedGroupsStartEachIterationWithoutCaptures) {
    ExpectVerdicts(kRepeatCaptures, std::size(kRepeatCaptures));
}

TEST(RuleRegex, SyntaxCorners) { ExpectVerdicts(kCorners, std::size(kCorners)); }

TEST(RuleRegex, CountsThatCompileToday) {
    // 2147483646 is the largest count accepted; one more, the largest value of a 32-bit int, is
    // refused.
    EXPECT_NE(RuleRegex::Compile(L"a{2147483646}"), nullptr);
    EXPECT_EQ(RuleRegex::Compile(L"a{2147483647}"), nullptr);
    // One quantifier to an atom, as ECMAScript has it.
    EXPECT_EQ(RuleRegex::Compile(L"a**"), nullptr);
    EXPECT_EQ(RuleRegex::Compile(L"x{2}{3}"), nullptr);
    // A word boundary is an assertion and not an atom, so it takes no quantifier at all.
    EXPECT_EQ(RuleRegex::Compile(L"\\b+"), nullptr);
}

TEST(RuleRegex, AnAutomatonTooLargeForTheTextBacktracksInstead) {
    // A million states when written out: the backtracking matcher answers.
    const auto re = RuleRegex::Compile(L"^((?:a{100}){100}){100}$");
    ASSERT_NE(re, nullptr);
    // Linear() stays true although the automaton is not used, so it describes the pattern and not
    // the matcher that answers.
    EXPECT_TRUE(re->Linear());
    EXPECT_EQ(re->Search(L"b"), RuleRegex::Result::kNoMatch);
    // The pattern needs 100 * 100 * 100 units and the name has 300. The matcher must find that out
    // within the default budget.
    EXPECT_EQ(re->Search(std::wstring(300, L'a')), RuleRegex::Result::kNoMatch);
}

TEST(RuleRegex, ManyLargeAutomataStillAnswer) {
    // Sixty thousand states each: past what all automata may hold together,
    // the later patterns backtrack.
    std::vector<std::shared_ptr<const RuleRegex>> patterns;
    // Each pattern needs 250 * 250 = 62500 times a before its b. The changing last count makes all
    // hundred differ, and the vector keeps them alive together.
    for (int i = 0; i < 100; ++i)
        patterns.push_back(RuleRegex::Compile(L"^(?:a{250}){250}b{" + std::to_wstring(i + 1) + L"}$"));
    // The second round asks again after every pattern has been searched once; the answers must not
    // depend on which of them got an automaton.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < patterns.size(); ++i) {
            ASSERT_NE(patterns[i], nullptr);
            EXPECT_EQ(patterns[i]->Search(L"aab"), RuleRegex::Result::kNoMatch) << i;
        }
}

TEST(RuleRegex, RepeatedSearchesAgreeWithTheFirst) {
    // The first searches simulate the automaton, later ones run its DFA.
    const auto re = RuleRegex::Compile(L"(\\w+\\s?)+\\.pdf$");
    // The unit before ".pdf" must be a word character or one blank after such a character. That
    // rules out the hyphen, the é and the empty start, while PDF passes through folding.
    const std::vector<std::pair<std::wstring, bool>> names = {
        {L"Scan 2024 05.pdf", true},      {L"Scan-.pdf", false}, {L"rechnung.PDF", true},
        {L"r\u00E9sum\u00E9.pdf", false}, {L"a.pdf.bak", false}, {L".pdf", false},
    };
    // All names are searched in every round, so hits and misses alternate while the pattern moves
    // from simulation to the DFA, and state left by one name would show in the next.
    for (int round = 0; round < 6; ++round)
        for (const auto& [name, match] : names)
            EXPECT_EQ(re->Found(name), match) << Narrow(name) << " round " << round;
}

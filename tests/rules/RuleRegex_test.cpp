#include "RulesTestSupport.h"

#include "rules/regex/RuleRegex.h"

#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using korv::RuleRegex;
using rulestest::Narrow;

namespace {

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

bool StdVerdict(const std::wstring& pattern, const std::wstring& name) {
    const std::wregex re(pattern, std::regex_constants::ECMAScript | std::regex_constants::icase);
    return std::regex_search(name, re);
}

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
    struct Ctx {
        Fn* fn;
    } ctx{&fn};
    auto proc = [](void* p) -> DWORD {
        (*static_cast<Ctx*>(p)->fn)();
        return 0;
    };
    HANDLE thread = CreateThread(nullptr, 1 << 20, proc, &ctx, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
}

}  // namespace

TEST(RuleRegex, OrdinaryPatternsAgreeWithTheStandardLibrary) {
    for (const SearchCase& c : kOrdinary) {
        std::wstring error;
        const auto re = RuleRegex::Compile(c.pattern, &error);
        ASSERT_NE(re, nullptr) << Narrow(c.pattern) << ": " << Narrow(error);
        for (const std::wstring& name : c.names)
            EXPECT_EQ(re->Found(name), StdVerdict(c.pattern, name)) << Narrow(c.pattern) << " on " << Narrow(name);
    }
}

TEST(RuleRegex, InvalidPatternsAreRefusedLikeTheStandardLibraryDoes) {
    for (const wchar_t* p : kInvalid) {
        std::wstring error;
        EXPECT_EQ(RuleRegex::Compile(p, &error), nullptr) << Narrow(p);
        EXPECT_FALSE(error.empty()) << Narrow(p);
        EXPECT_FALSE(StdCompiles(p)) << Narrow(p);
    }
}

TEST(RuleRegex, BackreferenceToAGroupThatTookNoPartMatchesEmpty) {
    // ECMAScript semantics, where the standard library of this toolchain
    // fails the match instead.
    const auto re = RuleRegex::Compile(L"^(\\d)(\\d)?\\2$");
    EXPECT_TRUE(re->Found(L"1"));
    EXPECT_TRUE(re->Found(L"122"));
    EXPECT_FALSE(re->Found(L"12"));
}

TEST(RuleRegex, LettersFoldAsToLowerDoes) {
    EXPECT_TRUE(RuleRegex::Compile(L"ü")->Found(L"MÜLL.txt"));
    EXPECT_TRUE(RuleRegex::Compile(L"^Ärger")->Found(L"ärger.pdf"));
    EXPECT_TRUE(RuleRegex::Compile(L"[ä-ö]")->Found(L"Ö"));
    EXPECT_TRUE(RuleRegex::Compile(L"(é)\\1")->Found(L"éÉ"));
    EXPECT_FALSE(RuleRegex::Compile(L"[^ü]")->Found(L"Ü"));
    EXPECT_EQ(korv::FoldChar(L'Ä'), L'ä');
    EXPECT_EQ(korv::FoldChar(L'a'), L'a');
}

TEST(RuleRegex, OrdinarySearchesOnTheLongestNamesEndWithAVerdict) {
    const std::wstring longName(32767, L'x');
    EXPECT_EQ(RuleRegex::Compile(L"abc")->Search(longName), RuleRegex::Result::kNoMatch);
    EXPECT_EQ(RuleRegex::Compile(L"x{5}y")->Search(longName), RuleRegex::Result::kNoMatch);
    EXPECT_EQ(RuleRegex::Compile(L"x$")->Search(longName), RuleRegex::Result::kMatch);
    EXPECT_EQ(RuleRegex::Compile(L"^x*$")->Search(longName), RuleRegex::Result::kMatch);
    EXPECT_EQ(RuleRegex::Compile(L"^(x)\\1*$")->Search(longName), RuleRegex::Result::kMatch);
}

TEST(RuleRegex, HostilePatternsEndWithTheBudgetVerdictOnASmallStack) {
    std::wstring nested;
    for (int i = 0; i < 250; ++i)
        nested += L'(';
    nested += L'a';
    for (int i = 0; i < 250; ++i)
        nested += L")+";
    nested += L'b';
    const std::vector<std::pair<std::wstring, wchar_t>> hostile = {
        {L"(a+)+$", L'a'},
        {L"(a|aa)*c", L'a'},
        {L"(x+x+)+y", L'x'},
        {nested, L'a'},
        {L"(.*)(.*)(.*)(.*)(.*)\\5\\4\\3\\2\\1x", L'a'},
        {L"^((a*)*\\2)*$", L'a'},
    };
    OnSmallStack([&] {
        for (size_t length : {size_t{255}, size_t{32767}}) {
            for (const auto& [pattern, unit] : hostile) {
                std::wstring error;
                const auto re = RuleRegex::Compile(pattern, &error);
                ASSERT_NE(re, nullptr) << Narrow(error);
                const std::wstring name = std::wstring(length - 1, unit) + L'!';
                EXPECT_EQ(re->Search(name), RuleRegex::Result::kTooComplex) << Narrow(pattern) << " " << length;
            }
        }
    });
}

// Generated patterns without backreferences and lookahead over generated
// names: the automaton, the backtracking matcher and std::wregex give the same
// answers. The generator writes one quantifier per atom at most, so the forms
// std::wregex takes although they do not compile (a**, x{2}{3}) never come up;
// without backreferences, neither do its faults with self and forward ones.
// Where a group that can match the empty text is repeated, std::wregex may
// take exponential time: such patterns are compared between our engines only.
#include "RulesTestSupport.h"

#include "rules/regex/RuleRegex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <regex>
#include <string>

using korv::RegexBudget;
using korv::RuleRegex;
using rulestest::Narrow;

namespace {

class PatternMaker {
public:
    explicit PatternMaker(uint32_t seed) : m_rng(seed) {}

    // Something to match at the top, now and then an empty alternative.
    std::wstring Pattern() {
        m_emptyLoop = false;
        bool nullable = true;
        std::wstring s;
        for (uint32_t n = Pick(4) + 1; n > 0; --n)
            s += Term(3, nullable);
        if (Pick(3) == 0) s += L"|" + Sequence(3, nullable);
        return s;
    }

    // The last pattern repeats a group that can match the empty text.
    bool EmptyLoop() const { return m_emptyLoop; }

    std::wstring Name(const wchar_t* alphabet, size_t maxLength) {
        const std::wstring units = alphabet;
        std::wstring name;
        for (uint32_t n = Pick(static_cast<uint32_t>(maxLength) + 1); n > 0; --n)
            name += units[Pick(static_cast<uint32_t>(units.size()))];
        return name;
    }

private:
    // The engine's own numbers, the same on every library.
    uint32_t Pick(uint32_t n) { return static_cast<uint32_t>(m_rng() % n); }

    template <size_t N>
    const wchar_t* OneOf(const wchar_t* const (&list)[N]) {
        return list[Pick(N)];
    }

    std::wstring Alternation(int depth, bool& nullable) {
        std::wstring s = Sequence(depth, nullable);
        while (Pick(4) == 0) {
            bool other = true;
            s += L"|" + Sequence(depth, other);
            nullable = nullable || other;
        }
        return s;
    }

    // Empty now and then: an empty alternative or group.
    std::wstring Sequence(int depth, bool& nullable) {
        nullable = true;
        std::wstring s;
        for (uint32_t n = Pick(4); n > 0; --n) {
            bool term = true;
            s += Term(depth, term);
            nullable = nullable && term;
        }
        return s;
    }

    std::wstring Term(int depth, bool& nullable) {
        struct Quantifier {
            const wchar_t* text;
            bool none;  // may repeat zero times
        };
        static const Quantifier kQuantifiers[] = {
            {L"*", true},     {L"+", false},     {L"?", true},     {L"{0}", true},  {L"{1}", false}, {L"{2}", false},
            {L"{0,1}", true}, {L"{1,3}", false}, {L"{2,}", false}, {L"{0,}", true}, {L"{3}", false}};
        bool assertion = false, group = false;
        std::wstring atom = Atom(depth, nullable, assertion, group);
        if (assertion || Pick(3) != 0) return atom;
        const Quantifier& q = kQuantifiers[Pick(std::size(kQuantifiers))];
        if (group && nullable) m_emptyLoop = true;
        nullable = nullable || q.none;
        atom += q.text;
        if (Pick(3) == 0) atom += L'?';
        return atom;
    }

    std::wstring Atom(int depth, bool& nullable, bool& assertion, bool& group) {
        static const wchar_t* const kUnits[] = {L"a", L"b", L"A", L"B", L"1", L"_", L" ", L"-", L"\\."};
        static const wchar_t* const kClasses[] = {L"[ab]",   L"[^a]",   L"[a-c]",  L"[\\d_]", L"[\\w.-]", L"[^\\s]",
                                                  L"[A-B1]", L"[\\-a]", L"[^ab_]", L"[.]",    L"[\\W]",   L"[^\\d\\s]"};
        static const wchar_t* const kEscapes[] = {L".", L"\\d", L"\\w", L"\\s", L"\\W", L"\\D", L"\\S"};
        static const wchar_t* const kAssertions[] = {L"^", L"$", L"\\b", L"\\B"};
        nullable = false;
        switch (Pick(depth > 0 ? 8 : 5)) {
            case 0:
            case 1:
                return OneOf(kUnits);
            case 2:
                return OneOf(kClasses);
            case 3:
                return OneOf(kEscapes);
            case 4:
                assertion = nullable = true;
                return OneOf(kAssertions);
            case 5:
                group = true;
                return L"(" + Alternation(depth - 1, nullable) + L")";
            default:
                group = true;
                return L"(?:" + Alternation(depth - 1, nullable) + L")";
        }
    }

    std::mt19937 m_rng;
    bool m_emptyLoop = false;
};

std::optional<std::wregex> StdRegex(const std::wstring& pattern) {
    try {
        return std::wregex(pattern, std::regex_constants::ECMAScript | std::regex_constants::icase);
    } catch (const std::regex_error&) {
        return std::nullopt;
    }
}

}  // namespace

TEST(RegexDifferential, GeneratedPatternsGiveOneAnswerOnEveryEngine) {
    PatternMaker maker(20240515);
    int searches = 0, matches = 0, besideStd = 0, givenUp = 0;
    for (int p = 0; p < 3000; ++p) {
        const std::wstring pattern = maker.Pattern();
        std::wstring error;
        const auto re = RuleRegex::Compile(pattern, &error);
        ASSERT_NE(re, nullptr) << Narrow(pattern) << ": " << Narrow(error);
        ASSERT_TRUE(re->Linear()) << Narrow(pattern);
        const std::optional<std::wregex> reference = StdRegex(pattern);
        EXPECT_TRUE(reference) << Narrow(pattern);
        for (int n = 0; n < 16; ++n) {
            // Non-ASCII names only between our engines: std::wregex folds as
            // the C library's locale does, not as ToLower.
            const bool ascii = n < 12;
            const std::wstring name = ascii ? maker.Name(L"abAB1_ .-", 9) : maker.Name(L"a\u00E4\u00C4B1 ", 7);
            const RuleRegex::Result automaton = re->Search(name);
            ASSERT_NE(automaton, RuleRegex::Result::kTooComplex) << Narrow(pattern);
            ++searches;
            matches += automaton == RuleRegex::Result::kMatch ? 1 : 0;
            // Sixteen times the budget of a file; a few nested empty loops
            // still need more, on std::wregex too.
            RegexBudget large;
            large.steps = 16 * RegexBudget::kSteps;
            const RuleRegex::Result backtracking = re->Backtrack(name, large);
            if (backtracking == RuleRegex::Result::kTooComplex) {
                ++givenUp;
                continue;
            }
            EXPECT_EQ(automaton, backtracking) << Narrow(pattern) << " on \"" << Narrow(name) << "\"";
            // std::wregex takes exponential time where a group that can match
            // the empty text is repeated: it is left out there.
            if (!ascii || !reference || maker.EmptyLoop()) continue;
            ++besideStd;
            EXPECT_EQ(automaton == RuleRegex::Result::kMatch, std::regex_search(name, *reference))
                << Narrow(pattern) << " on \"" << Narrow(name) << "\"";
        }
    }

    // Both answers come up often enough to mean something.
    EXPECT_GT(matches, searches / 4);
    EXPECT_LT(matches, searches * 3 / 4);
    EXPECT_LT(givenUp, searches / 1000);
    EXPECT_GT(besideStd, searches / 2);
}

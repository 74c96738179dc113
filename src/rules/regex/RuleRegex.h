// The regular expressions of "nameRegex" conditions: the ECMAScript syntax
// (classes, escapes, anchors, groups, alternation, greedy and lazy
// quantifiers, backreferences, lookahead), always case-insensitive with the
// letters folded as ToLower folds them.
//
// A condition only asks whether a name matches, so a pattern without
// backreferences and lookahead runs as an automaton: every unit of the name
// is read once, whatever the nesting of the pattern, and the answer is always
// definite. Only patterns that need them keep the backtracking matcher, which
// backtracks on an explicit stack of its own (never by recursion per
// character) and draws its steps from a budget: such a pattern can cost time,
// but never hang or overflow the stack of the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

// The steps left to the backtracking searches of one evaluation. One budget
// serves every pattern a file is tested against, so many hostile patterns
// together cost no more than one.
struct RegexBudget {
    // Enough for the backreferences and lookaheads of ordinary patterns on the
    // longest file name; a few milliseconds at most.
    static constexpr uint64_t kSteps = 1000000;
    uint64_t steps = kSteps;
};

class RegexAutomata;

class RuleRegex {
public:
    enum class Result { kNoMatch, kMatch, kTooComplex };

    static constexpr uint64_t kDefaultStepBudget = RegexBudget::kSteps;

    // Null, with a message in *error, when the pattern does not compile.
    static std::shared_ptr<const RuleRegex> Compile(const std::wstring& pattern, std::wstring* error = nullptr);

    // Looks for a match anywhere in the text (not anchored). kTooComplex only
    // comes from the backtracking matcher, once the budget is spent.
    Result Search(std::wstring_view text, RegexBudget& budget) const;
    Result Search(std::wstring_view text, uint64_t stepBudget = kDefaultStepBudget) const;
    bool Found(std::wstring_view text) const { return Search(text) == Result::kMatch; }

    // The backtracking matcher, whatever the pattern; the reference the
    // automaton is checked against.
    Result Backtrack(std::wstring_view text, RegexBudget& budget) const;
    // False for patterns with backreferences or lookahead: those backtrack.
    bool Linear() const { return m_automata != nullptr; }

    struct Inst;
    struct CharClass;
    struct Node;

    RuleRegex();
    ~RuleRegex();
    RuleRegex(const RuleRegex&) = delete;
    RuleRegex& operator=(const RuleRegex&) = delete;

private:
    friend class RegexCompiler;
    friend class RegexRunner;

    std::vector<Inst> m_code;
    std::vector<CharClass> m_classes;
    int m_groups = 0;
    int m_loops = 0;
    std::unique_ptr<RegexAutomata> m_automata;
};

// The case fold of one UTF-16 unit, as ToLower gives it.
wchar_t FoldChar(wchar_t c);

}  // namespace korv

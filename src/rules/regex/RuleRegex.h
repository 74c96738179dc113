// The regular expressions of "nameRegex" conditions: the ECMAScript syntax
// (classes, escapes, anchors, groups, alternation, greedy and lazy
// quantifiers, backreferences, lookahead), always case-insensitive with the
// letters folded as ToLower folds them.
//
// The matcher backtracks on an explicit stack of its own, never by recursion
// per character, and every search has a step budget: a pattern typed into a
// rule can cost time, but never hang or overflow the stack of the program.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

class RuleRegex {
public:
    enum class Result { kNoMatch, kMatch, kTooComplex };

    // Enough for any ordinary pattern on the longest file name; a few
    // milliseconds at most.
    static constexpr uint64_t kDefaultStepBudget = 1000000;

    // Null, with a message in *error, when the pattern does not compile.
    static std::shared_ptr<const RuleRegex> Compile(const std::wstring& pattern, std::wstring* error = nullptr);

    // Looks for a match anywhere in the text (not anchored).
    Result Search(std::wstring_view text, uint64_t stepBudget = kDefaultStepBudget) const;
    bool Found(std::wstring_view text) const { return Search(text) == Result::kMatch; }

    struct Inst;
    struct CharClass;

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
};

// The case fold of one UTF-16 unit, as ToLower gives it.
wchar_t FoldChar(wchar_t c);

}  // namespace korv

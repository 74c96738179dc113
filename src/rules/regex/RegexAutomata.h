// The automaton form of a pattern without backreferences and lookahead, for
// searches that only ask whether the text matches: Thompson's construction
// from the parsed pattern, run as a set of states advanced once per unit.
// A pattern searched often also gets a DFA, built lazily from those sets and
// kept between searches, within a fixed size.
#pragma once

#include "rules/regex/RegexProgram.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

class RegexAutomata {
public:
    enum class Verdict { kNoMatch, kMatch, kTooLarge };

    RegexAutomata(std::vector<RuleRegex::Node> nodes, int root, const std::vector<RuleRegex::CharClass>& classes);
    ~RegexAutomata();
    RegexAutomata(const RegexAutomata&) = delete;
    RegexAutomata& operator=(const RegexAutomata&) = delete;

    // kTooLarge when the automaton for a text this long would pass the size
    // limit (only counted repeats nested in counted repeats get there).
    Verdict Search(std::wstring_view text);

    class Level;

private:
    size_t LengthLimit(size_t length) const;
    Level* LevelFor(size_t length);
    bool HasLiteral(std::wstring_view text) const;

    const std::vector<RuleRegex::Node> m_nodes;
    const int m_root;
    const std::vector<RuleRegex::CharClass>& m_classes;
    std::vector<uint32_t> m_minLength;  // per node, saturated
    bool m_anyLength = false;           // no count is large enough to depend on the text's length
    // Units every match holds in a row, folded; the whole pattern when it is
    // nothing else.
    std::wstring m_literal;
    std::vector<int> m_literalSkip;
    bool m_onlyLiteral = false;

    // Held by the search that uses the levels: they and their caches are
    // built while searching.
    std::atomic_flag m_busy;
    std::vector<std::unique_ptr<Level>> m_levels;
};

}  // namespace korv

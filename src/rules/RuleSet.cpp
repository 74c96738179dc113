/*
 * Compiles a list of rules and tells which of them match a file. FromRules copies the rules,
 * compiles their expressions and marks unusable rules in skip. A query then opens a
 * RuleEvaluation, which lends the set a budget and the current rule index while EvalNode runs;
 * NoteTooComplex uses that index to mark the right rule. Const queries change these mutable
 * fields, so one set must not be queried from two threads at once.
 */
#include "rules/RuleSet.h"

#include "core/Log.h"

#include <set>
#include <utility>

namespace korv {

// One evaluation of a file against the set: its searches share one budget.
class RuleEvaluation {
public:
    // The set points into this object until the destructor restores the earlier budget, which is
    // why copying is ruled out.
    explicit RuleEvaluation(const RuleSet& set) : m_set(set), m_outer(set.m_budget) { set.m_budget = &m_budget; }
    ~RuleEvaluation() {
        m_set.m_budget = m_outer;
        // At -1, NoteTooComplex returns at once, so a search outside an evaluation marks no rule.
        m_set.m_rule = -1;
    }
    RuleEvaluation(const RuleEvaluation&) = delete;
    RuleEvaluation& operator=(const RuleEvaluation&) = delete;

    bool Rule(size_t index, const FileInfo& file, int64_t now) {
        // Must be set before EvalNode, or a search given up would be charged to the previous rule.
        m_set.m_rule = static_cast<int>(index);
        return m_set.EvalNode(m_set.rules[index].when, file, now);
    }

private:
    const RuleSet& m_set;
    RegexBudget* m_outer;
    RegexBudget m_budget;
};

RuleSet RuleSet::FromRules(const std::vector<RuleCfg>& rules) {
    // skip and tooComplex run parallel to rules and share its indices. The categories and the UTC
    // offset stay at their defaults here.
    RuleSet set;
    set.rules = rules;
    set.skip.assign(rules.size(), false);
    set.tooComplex.assign(rules.size(), false);
    for (size_t i = 0; i < set.rules.size(); ++i) {
        const RuleCfg& r = set.rules[i];
        if (!r.IsComplete()) {
            set.skip[i] = true;
            continue;
        }
        bool error = false;
        set.CompileRegexes(r.when, r, error);
        // One bad pattern takes the whole rule out, even if it sits in an Or whose other branch
        // could match.
        set.skip[i] = error;
    }
    return set;
}

void RuleSet::CompileRegexes(const RuleCond& node, const RuleCfg& rule, bool& errorFlag) {
    if (node.op != RuleCond::kLeaf) {
        for (const RuleCond& c : node.children)
            CompileRegexes(c, rule, errorFlag);
        return;
    }
    // Rules with the same pattern share one compiled expression. A failed pattern is not cached,
    // so the next rule using it fails as well and gets its own error entry and skip mark.
    if (node.key != L"nameRegex" || regexCache.count(node.value)) return;
    std::wstring message;
    if (auto re = RuleRegex::Compile(node.value, &message)) {
        regexCache.emplace(node.value, std::move(re));
        return;
    }
    errorFlag = true;
    regexErrors.push_back(RuleRegexError{rule.id, node.value, message});
}

void RuleSet::NoteTooComplex(const std::wstring& pattern) const {
    if (m_rule < 0 || static_cast<size_t>(m_rule) >= tooComplex.size() || tooComplex[m_rule]) return;
    tooComplex[m_rule] = true;
    const RuleCfg& r = rules[m_rule];
    Log::Write(Log::kWarn, L"Regeln: Ausdruck zu aufwendig in Regel " + r.name + L" (" + r.id +
                               L"), solche Namen gelten als kein Treffer: " + pattern);
}

bool RuleSet::Matches(int index, const FileInfo& file, int64_t now) const {
    if (index < 0 || static_cast<size_t>(index) >= rules.size() || skip[index]) return false;
    RuleEvaluation evaluation(*this);
    return evaluation.Rule(static_cast<size_t>(index), file, now);
}

std::vector<int> RuleSet::MatchingRules(const FileInfo& file, int64_t now) const {
    std::vector<int> found;
    // One evaluation spans the whole loop, so a costly rule early in the list leaves less of the
    // budget to those after it.
    RuleEvaluation evaluation(*this);
    for (size_t i = 0; i < rules.size(); ++i) {
        const RuleCfg& r = rules[i];
        if (!r.active || r.action == RuleCfg::kRemove || skip[i]) continue;
        if (evaluation.Rule(i, file, now)) found.push_back(static_cast<int>(i));
    }
    return found;
}

int RuleSet::FirstMatch(const FileInfo& file, int64_t now) const {
    RuleEvaluation evaluation(*this);
    for (size_t i = 0; i < rules.size(); ++i) {
        const RuleCfg& r = rules[i];
        if (!r.active || r.action == RuleCfg::kRemove || skip[i]) continue;
        if (evaluation.Rule(i, file, now)) return static_cast<int>(i);
    }
    return -1;
}

bool SameRuleTarget(const RuleCfg& a, const RuleCfg& b) {
    if (a.action != b.action) return false;
    // Compared as match keys: "D:/Scans" and "d:\scans\" are the same target.
    if (a.action == RuleCfg::kMove) return FolderMatchKey(a.moveTo) == FolderMatchKey(b.moveTo);
    return a.targetArea == b.targetArea && a.targetTab == b.targetTab;
}

std::vector<RuleOverlap> FindRuleOverlaps(const RuleSet& set, const std::vector<FileInfo>& files, int64_t now) {
    std::vector<RuleOverlap> overlaps;
    std::set<std::pair<int, int>> reported;
    for (const FileInfo& f : files) {
        const std::vector<int> matching = set.MatchingRules(f, now);
        for (size_t i = 0; i < matching.size(); ++i)
            for (size_t j = i + 1; j < matching.size(); ++j) {
                const int a = matching[i], b = matching[j];
                // Indices come in ascending order, so a is the earlier rule: matches 0, 2 and 5
                // give the pairs (0,2), (0,5) and (2,5). emplace fails for a pair already
                // reported, which keeps the first file as its example.
                if (SameRuleTarget(set.rules[a], set.rules[b]) || !reported.emplace(a, b).second) continue;
                overlaps.push_back(RuleOverlap{a, b, f.path});
            }
    }
    return overlaps;
}

}  // namespace korv

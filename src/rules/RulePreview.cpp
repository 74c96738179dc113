/*
 * Shows what a rule would do to a list of files, then activates the rule or applies chosen
 * matches. The preview functions take the configuration as const and collect matches in a
 * PreviewResult, stamped with the rule's id and canonical text. Activation compares that stamp
 * with the stored rule, so a rule edited after its preview must be previewed again. Applying works
 * from the rule copies inside the matches and checks targets again, since the configuration may
 * have changed in between.
 */
#include "rules/RulePreview.h"

#include "rules/RuleOps.h"

#include <algorithm>
#include <utility>

namespace korv {

namespace {

void CopyRegexErrors(const RuleSet& set, PreviewResult& out) {
    for (const RuleRegexError& e : set.regexErrors)
        out.regexErrors.push_back({e.ruleId, e.pattern});
}

// Must run after the files are evaluated, because patterns are noted as too complex during the
// search. Flags and rules share the same index.
void CopyTooComplex(const RuleSet& set, PreviewResult& out) {
    for (size_t i = 0; i < set.rules.size(); ++i)
        if (set.tooComplex[i]) out.tooComplex.push_back(set.rules[i].id);
}

}  // namespace

PreviewResult PreviewInRuleOrder(const Config& config, const std::vector<RuleCfg>& rules,
                                 const std::vector<FileInfo>& files, int64_t now, const std::wstring& ruleId) {
    PreviewResult out;
    const RuleSet set = CompileRuleSet(config, rules, now);
    CopyRegexErrors(set, out);
    // Taken once for the whole run: a file matched earlier in the list does not count as placed
    // for the later ones.
    const std::set<std::wstring> placed = config.PlacedItemPaths();
    // Stays -1 when no id is given or the id is not in the list, which turns off the search for
    // shadowed files.
    int previewed = -1;
    if (!ruleId.empty()) {
        const auto it = std::find_if(rules.begin(), rules.end(), [&](const RuleCfg& r) { return r.id == ruleId; });
        if (it != rules.end()) previewed = static_cast<int>(it - rules.begin());
    }
    for (const FileInfo& file : files) {
        ++out.examined;
        RuleMatch match = MatchFile(set, config, placed, file, now);
        if (!match.found) continue;
        // Records files the previewed rule would match but another rule gets. If it stands at
        // index 2 and MatchFile reports index 0, the file is listed as shadowed by 0 and also
        // appears among the matches. This must come before the match is moved away.
        if (previewed >= 0 && match.ruleIndex != previewed && set.Matches(previewed, file, now))
            out.shadowed.push_back({file, match.ruleIndex});
        out.matches.push_back(std::move(match));
    }
    CopyTooComplex(set, out);
    return out;
}

// Tests one rule without regard to the others, so nothing can be shadowed here. The set holds just
// this rule, hence index 0 throughout.
PreviewResult PreviewSingleRule(const Config& config, const RuleCfg& rule, const std::vector<FileInfo>& files,
                                int64_t now) {
    PreviewResult out;
    const RuleSet set = CompileRuleSet(config, {rule}, now);
    CopyRegexErrors(set, out);
    const bool targetOk = config.CheckRuleTarget(rule) == kTargetOk;
    for (const FileInfo& file : files) {
        ++out.examined;
        if (!set.Matches(0, file, now)) continue;
        RuleMatch match;
        match.file = file;
        match.ruleIndex = 0;
        match.rule = rule;
        // An unusable target does not hide the matches; they are listed with a status that says
        // so.
        match.status = targetOk ? RuleMatch::kRemoves : RuleMatch::kTargetMissing;
        match.found = true;
        out.matches.push_back(std::move(match));
    }
    CopyTooComplex(set, out);
    return out;
}

PreviewResult PreviewRule(const Config& config, const RuleCfg& rule, const std::vector<FileInfo>& files, int64_t now) {
    RuleCfg on = rule;
    // Works on an active copy, so a rule that is still off can be previewed while the stored one
    // stays as it is.
    on.active = true;
    PreviewResult out;
    if (rule.action == RuleCfg::kRemove) {
        out = PreviewSingleRule(config, on, files, now);
    } else {
        std::vector<RuleCfg> rules = CollectActiveRules(config);
        const auto it = std::find_if(rules.begin(), rules.end(), [&](const RuleCfg& r) { return r.id == rule.id; });
        // Replacing happens after CollectActiveRules has switched off rules with bad targets, so
        // the previewed rule stays on whatever its target. A rule not yet in the list is tried at
        // the end.
        if (it != rules.end())
            *it = std::move(on);
        else
            rules.push_back(std::move(on));
        out = PreviewInRuleOrder(config, rules, files, now, rule.id);
    }
    out.ruleId = rule.id;
    out.canonicalText = CanonicalRuleText(rule);
    return out;
}

int Config::ActivateRuleFromPreview(const std::wstring& id, const PreviewResult& preview) {
    RuleCfg* rule = FindRule(id);
    if (!rule) return kActivateNoRule;
    // Rejects a preview of another rule or of an earlier wording. Since the text ignores the
    // active flag, switching the rule off in the meantime does not make the preview stale.
    if (preview.ruleId != id || preview.canonicalText != CanonicalRuleText(*rule)) return kActivateChanged;
    if (!rule->IsComplete()) return kActivateIncomplete;
    // Only errors in this rule's own patterns block it; those of other rules in the same preview
    // do not.
    for (const RegexError& e : preview.regexErrors)
        if (e.ruleId == id) return kActivateIncomplete;
    if (CheckRuleTarget(*rule) != kTargetOk) return kActivateBadTarget;
    rule->active = true;
    return kActivated;
}

int Config::ApplyPreviewMatch(const RuleMatch& match) {
    // Moves are left to the caller, reported as skipped and not as failed.
    if (match.status == RuleMatch::kMoves || match.rule.action != RuleCfg::kAssign) return kApplySkipped;
    // Placement is checked against the current tabs, so a path placed since the preview, or by an
    // earlier match of the same run, gives kApplyPlaced.
    switch (AssignToArea(match.rule, match.file.path)) {
        case kAssigned:
            return kApplyAssigned;
        case kAssignPlaced:
            return kApplyPlaced;
        case kAssignFailed:
            return kApplyFailed;
        default:
            return kApplySkipped;
    }
}

PreviewApplyCounts Config::ApplyPreviewMatches(const std::vector<RuleMatch>& matches,
                                               const std::vector<size_t>* positions) {
    PreviewApplyCounts counts;
    // One outcome per match at the same index; matches that are not selected keep kApplyNotChosen
    // and enter none of the counters.
    counts.outcomes.assign(matches.size(), kApplyNotChosen);
    auto applyOne = [&](size_t at) {
        const RuleMatch& m = matches[at];
        int outcome = kApplyFailed;
        switch (m.status) {
            case RuleMatch::kPlaced:
                outcome = kApplyPlaced;
                break;
            case RuleMatch::kTargetMissing:
                outcome = kApplyFailed;
                break;
            case RuleMatch::kRemoves:
                // The target is checked again because the tab may have gone since the preview. If
                // the check or the removal fails, the outcome stays kApplyFailed.
                if (m.rule.action == RuleCfg::kRemove && CheckRuleTarget(m.rule) == kTargetOk) {
                    AreaCfg* area = FindArea(m.rule.targetArea);
                    if (area && area->RemoveItem(m.rule.targetTab, m.file.path)) outcome = kApplyRemoved;
                }
                break;
            default:
                outcome = ApplyPreviewMatch(m);
                break;
        }
        counts.outcomes[at] = outcome;
        switch (outcome) {
            case kApplyAssigned:
                ++counts.assigned;
                break;
            case kApplyRemoved:
                ++counts.removed;
                break;
            case kApplyPlaced:
                ++counts.placed;
                break;
            case kApplySkipped:
                ++counts.skipped;
                break;
            default:
                ++counts.failed;
                break;
        }
    };
    // Without a list of positions all matches are applied; an empty list applies none. Positions
    // past the end are ignored.
    if (positions) {
        for (size_t at : *positions)
            if (at < matches.size()) applyOne(at);
    } else {
        for (size_t at = 0; at < matches.size(); ++at)
            applyOne(at);
    }
    return counts;
}

}  // namespace korv

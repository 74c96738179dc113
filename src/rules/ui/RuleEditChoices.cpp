/*
 * Turns a rule and its form into what the editor shows, and the editor's control values back into
 * a rule, without touching a window. The three choice functions settle which entry of an option
 * list is selected and add one where the rule's value needs it. BuildEditedRule goes the other
 * way, and its result feeds the sentence and match texts. Nothing is kept between calls, so the
 * caller holds the lists and must read a selection against the same list it came with.
 */
#include "rules/ui/RuleEditChoices.h"

#include "core/Texts.h"
#include "rules/RuleOps.h"
#include "rules/RulePreview.h"
#include "rules/RuleText.h"
#include "rules/ui/RulesUi.h"

namespace korv {

namespace {

// The last entry with the value, or -1.
int LastWithValue(const std::vector<FormOption>& options, const std::wstring& value) {
    // The test lowers i before the body runs, so an unsigned index can count down to 0: with two
    // entries the body sees 1, then 0.
    for (size_t i = options.size(); i-- > 0;)
        if (options[i].value == value) return static_cast<int>(i);
    return -1;
}

}  // namespace

EditChoice TypeChoice(const SimpleRuleForm& form) {
    EditChoice c;
    c.options = TypeOptions();
    const int at = LastWithValue(c.options, form.type);
    if (at >= 0) {
        c.selected = at;
    } else {
        // Appended last, so the new entry's index is the size less one: the sixth entry is
        // selected as 5.
        c.options.push_back({form.type, CategoryDisplayName(form.type)});
        c.selected = static_cast<int>(c.options.size()) - 1;
    }
    return c;
}

EditChoice AgeChoice(const SimpleRuleForm& form, bool simple) {
    EditChoice c;
    c.options = AgeOptions();
    const std::wstring code = AgeCodeOfForm(form);
    // An empty code means the list has no code for this age. It is not looked up, so an option
    // with an empty value cannot match by accident.
    const int at = code.empty() ? -1 : LastWithValue(c.options, code);
    c.selected = at >= 0 ? at : 0;
    if (code.empty() && simple) {
        std::wstring text;
        if (form.ageKind == 1)
            text = RulesUi::FillPlaceholders(Tr(993), {std::to_wstring(form.ageDays)});
        else if (form.ageKind == 2)
            text = RulesUi::FillPlaceholders(Tr(994), {std::to_wstring(form.ageDays)});
        else
            text = std::wstring(Tr(1129)) + L" (" + form.ageGroups + L")";
        // The empty value marks the custom entry. The dialog's ReadForm recognises it by that and
        // keeps the opened rule's age instead of applying a code.
        c.options.push_back({L"", text});
        c.selected = static_cast<int>(c.options.size()) - 1;
    }
    return c;
}

EditChoice OriginChoice(const std::vector<std::wstring>& watched, const std::wstring& sourceFolder) {
    EditChoice c;
    c.options = OriginOptions(watched);
    const int at = LastWithValue(c.options, sourceFolder);
    c.selected = at >= 0 ? at : 0;
    if (!sourceFolder.empty() && at < 0) {
        c.options.push_back({sourceFolder, std::wstring(Tr(1130)) + L": " + sourceFolder});
        c.selected = static_cast<int>(c.options.size()) - 1;
    }
    return c;
}

RuleCfg BuildEditedRule(const RuleCfg& original, bool simple, const SimpleRuleForm& form, const EditControls& c) {
    // Starting from a copy keeps the fields that have no control.
    RuleCfg r = original;
    if (simple) r.when = ConditionFromForm(form);
    r.name = c.name;
    r.mode = c.effect == 1 ? RuleCfg::kAuto : RuleCfg::kSuggest;
    // A remove rule is automatic whatever the effect entry says, so this must come after the line
    // that reads the effect.
    if (c.action == 2) r.mode = RuleCfg::kAuto;
    // Folder and area targets exclude each other, so each branch clears or replaces the other's
    // fields. A value other than 1 or 2, including -1, ends as an assign rule.
    if (c.action == 1) {
        r.action = RuleCfg::kMove;
        r.moveTo = c.moveTo;
        r.targetArea.clear();
        r.targetTab = 0;
    } else {
        r.action = c.action == 2 ? RuleCfg::kRemove : RuleCfg::kAssign;
        r.moveTo.clear();
        r.targetArea = c.areaId;
        r.targetTab = c.tab;
    }
    return r;
}

std::wstring EditSentenceText(const Config& config, const RuleCfg& rule) {
    std::wstring sentence = DescribeRule(config, rule);
    if (!sentence.empty()) return sentence;
    const std::wstring condition = rule.when.Describe();
    if (condition.empty()) return {};
    std::wstring target = RuleTargetText(config, rule);
    // The ellipsis fills the place of a target not chosen yet, so the condition is readable before
    // the rule is complete.
    if (target.empty()) target = L"\u2026";
    return FormatRuleSentence(condition, target, rule.action);
}

// The total decides how the text ends: names a and b with a total of 5 give "(a, b, …)", with a
// total of 2 "(a, b)".
std::wstring MatchNamesText(const std::vector<std::wstring>& firstNames, size_t total) {
    std::wstring text = L"   (";
    for (size_t i = 0; i < firstNames.size(); ++i) {
        if (i) text += L", ";
        text += firstNames[i];
    }
    text += total > firstNames.size() ? L", \u2026)" : L")";
    return text;
}

std::wstring EditMatchText(const Config& config, const MatchLineInput& in) {
    std::wstring text;
    if (!in.simple) {
        text = Tr(1001);
    } else if (!IsFormComplete(in.form)) {
        text = Tr(1000);
    } else if (in.rule.action == RuleCfg::kRemove) {
        if (in.tabFiles.empty()) {
            text = Tr(1163);
        } else {
            // A remove rule is counted against the items of its tab, not the inbox files.
            const PreviewResult preview = PreviewRule(config, in.rule, in.tabFiles, in.now);
            text = std::wstring(Tr(1162)) + L": " + std::to_wstring(preview.matches.size()) + L" / " +
                   std::to_wstring(in.tabFiles.size());
            if (!preview.matches.empty()) {
                std::vector<std::wstring> names;
                for (size_t i = 0; i < preview.matches.size() && i < kFormMatchExamples; ++i)
                    names.push_back(preview.matches[i].file.name);
                text += MatchNamesText(names, preview.matches.size());
            }
        }
    } else if (!in.files || in.files->empty()) {
        text = Tr(1123);
    } else {
        const FormMatchSummary s = CountFormMatches(in.form, *in.files, in.now, kFormMatchLimit, &config);
        text = std::wstring(Tr(997)) + L": " + std::to_wstring(s.matched) + L" / " + std::to_wstring(s.examined) +
               L"   (" + MatchExampleText(s) + L")";
    }
    // Right under the sentence that shows the pattern.
    if (in.tooComplex) text += L"\r\n\u26A0 " + std::wstring(Tr(985));
    // A remove rule works on tab items, so unwatched source folders do not matter to it.
    if (in.rule.action != RuleCfg::kRemove)
        for (const std::wstring& folder : in.unwatched)
            text += L"\r\n\u26A0 " +
                    RulesUi::FillPlaceholders(Tr(1142), {L"\u201E" + FolderDisplayName(folder) + L"\u201C"});
    return text;
}

bool ConditionTooComplex(const Config& config, const RuleCond& condition, const std::vector<FileInfo>& files,
                         int64_t now, size_t limit) {
    // Id and target are only there so that the set does not skip the rule.
    RuleCfg probe;
    probe.id = L"probe";
    probe.name = L"probe";
    probe.targetArea = L"-";
    probe.when = condition;
    const RuleSet set = CompileRuleSet(config, {probe}, now);
    // The result of Matches is dropped; only the flag it may raise counts. Index 0 is the probe,
    // the set's single rule, and a flag already up after compiling means no file is tested.
    for (size_t i = 0; i < files.size() && i < limit && !set.tooComplex[0]; ++i)
        set.Matches(0, files[i], now);
    return set.tooComplex[0];
}

std::wstring EditValidationText(int validation, bool simple, const SimpleRuleForm& form) {
    if (validation == kRuleValid) return {};
    if (validation == kRuleBadCondition && simple && !IsFormComplete(form)) return {};
    return L"\u26A0 " + RuleErrorText(validation);
}

}  // namespace korv

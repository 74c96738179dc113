// The rule editor's decisions without its window: the entries of its combo
// boxes, the rule its controls describe and the three text lines under the
// form. The dialog only moves values between these and its controls.
#pragma once

#include "core/config/Config.h"
#include "rules/FileInfo.h"
#include "rules/RuleForm.h"
#include "rules/RuleProposal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

// The entries of one combo box and the one to select.
struct EditChoice {
    std::vector<FormOption> options;
    int selected = 0;
};

// The type list; a category it does not list (one the user defined) gets an
// entry of its own, so that an unchanged rule keeps it.
EditChoice TypeChoice(const SimpleRuleForm& form);
// The age list; an age it does not list gets one custom entry with an empty
// value, but only for a simple condition.
EditChoice AgeChoice(const SimpleRuleForm& form, bool simple);
// The origin list of the watched folders; a source folder not listed exactly
// (letter case counts) gets an "other folder" entry.
EditChoice OriginChoice(const std::vector<std::wstring>& watched, const std::wstring& sourceFolder);

// What the controls hold, as BuildEditedRule needs it.
struct EditControls {
    std::wstring name;
    int action = 0;  // action combo entry: 0 assign, 1 move, 2 remove
    int effect = 0;  // effect combo entry: 0 suggest, 1 automatic
    std::wstring moveTo;
    std::wstring areaId;  // empty: no valid area selection
    int tab = 0;          // 0 without a valid tab selection
};

// The edited rule with the controls' values; id, on flag and an advanced
// condition are the original's.
RuleCfg BuildEditedRule(const RuleCfg& original, bool simple, const SimpleRuleForm& form, const EditControls& c);

// The sentence line; with an incomplete rule, as much of it as there is.
std::wstring EditSentenceText(const Config& config, const RuleCfg& rule);

// Everything the match line looks at.
struct MatchLineInput {
    bool simple = true;
    SimpleRuleForm form;
    RuleCfg rule;  // as BuildEditedRule made it
    // Inbox files and those of scanned source folders; null: none. Not
    // copied: the line is rebuilt after every keystroke.
    const std::vector<FileInfo>* files = nullptr;
    std::vector<FileInfo> tabFiles;       // a remove rule's existing tab items
    std::vector<std::wstring> unwatched;  // source folders no watched place covers
    int64_t now = 0;
    bool tooComplex = false;  // see ConditionTooComplex
};
std::wstring EditMatchText(const Config& config, const MatchLineInput& in);
// Whether a search of the condition's patterns is given up as too complex on
// one of the first `limit` files; stops at the first such file.
bool ConditionTooComplex(const Config& config, const RuleCond& condition, const std::vector<FileInfo>& files,
                         int64_t now, size_t limit);

// Empty for a valid rule; the missing condition of an incomplete simple form
// is left to the match line.
std::wstring EditValidationText(int validation, bool simple, const SimpleRuleForm& form);

// The names of the first three matches, ", …" after them when there are more.
std::wstring MatchNamesText(const std::vector<std::wstring>& firstNames, size_t total);

}  // namespace korv

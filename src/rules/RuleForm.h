// What the rule editor's simple form needs beyond the mapping to a condition:
// its choice lists, the age codes of the age combo, the count behind the match
// line and the source folders that no watched place covers.
// Record work only: no window, no change of the configuration.
#pragma once

#include "core/config/Config.h"
#include "rules/FileInfo.h"
#include "rules/RuleProposal.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct FormOption {
    std::wstring value;  // what the form stores
    std::wstring text;   // what the combo box shows
};

struct FormMatchSummary {
    bool valid = false;
    int matched = 0;
    std::vector<std::wstring> examples;  // names of the first three matches
    int64_t examined = 0;
};

constexpr size_t kFormMatchExamples = 3;
constexpr size_t kFormMatchLimit = 5000;

bool IsFormComplete(const SimpleRuleForm& form);
// Empty when no code of the age combo stands for the form's age.
std::wstring AgeCodeOfForm(const SimpleRuleForm& form);
// False, with the form unchanged, for a code the age combo does not know.
bool ApplyAgeCode(SimpleRuleForm& form, const std::wstring& code);

std::vector<FormOption> TypeOptions();
std::vector<FormOption> AgeOptions();
std::vector<FormOption> OriginOptions(const std::vector<std::wstring>& folders);

// `config` may be null: then no custom categories. At most `limit` files are
// looked at.
FormMatchSummary CountFormMatches(const SimpleRuleForm& form, const std::vector<FileInfo>& files, int64_t now,
                                  size_t limit, const Config* config);
std::wstring MatchExampleText(const FormMatchSummary& summary);

// The key under which a folder text names a place: as the watched places are
// normalised, so "C:/Data/" and "c:\data" are one folder.
std::wstring SourceFolderKey(const std::wstring& folder);
// The "sourceFolder" values of the condition, in tree order and as written,
// that name none of `folders` and no value before them.
std::vector<std::wstring> UnwatchedSourceFolders(const RuleCond& condition, const std::vector<std::wstring>& folders);

}  // namespace korv

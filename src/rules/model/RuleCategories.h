// The nine built-in file categories and the user's overrides of them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace korv {

using RuleCategoryMap = std::map<std::wstring, std::wstring>;

constexpr size_t kMaxCategoryOverrides = 500;
constexpr size_t kMaxCategoryKey = 20;

const std::vector<std::wstring>& BuiltinCategoryIds();
// Extension to category id; every extension in exactly one category.
const RuleCategoryMap& BuiltinCategoryExtensions();
bool IsBuiltinCategoryId(const std::wstring& id);
// An override holds even when its value is empty (no category at all).
std::wstring CategoryOfExtension(const std::wstring& ext, const RuleCategoryMap* overrides);
// Returns the number of entries dropped.
int NormaliseRuleCategories(RuleCategoryMap& map);
// The last part of a path, lower-cased.
std::wstring LowerLeafName(const std::wstring& path);

}  // namespace korv

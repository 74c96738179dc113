// What the file benches share: a folder of empty files with the names and
// extensions that real inboxes mix, and rule conditions built from leaves.
#pragma once

#include "core/config/Config.h"
#include "rules/model/RuleCond.h"

#include <string>

namespace korvbench {

// `count` empty files in the folder, named and typed in a fixed mix.
bool AddMixedFiles(const std::wstring& folder, int count);
korv::RuleCond Leaf(const std::wstring& key, const std::wstring& value);
// A configuration with one area of items, "area-1", as the rules' target.
korv::Config OneAreaConfig();

}  // namespace korvbench

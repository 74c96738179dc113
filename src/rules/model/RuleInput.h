// The places the rules intake watches, and the normalising of folder texts.
#pragma once

#include "core/Json.h"

#include <string>
#include <vector>

namespace korv {

constexpr size_t kMaxWatchedFolders = 20;
constexpr size_t kMaxWatchedFolderText = 500;

struct RuleInput {
    bool desktop = true;
    std::vector<std::wstring> folders;

    static RuleInput FromJson(const JsonValue* json);
    static JsonValue ToJson(const RuleInput& input);
    bool IsDefault() const { return desktop && folders.empty(); }
};

// Trimmed of blanks, tabs, CR and LF; trailing separators dropped down to a
// drive root. Never cut: a cut path names another folder.
std::wstring NormaliseFolderPath(const std::wstring& text);
// "/" as "\" and lower-cased: equal keys are the same place.
std::wstring FolderKey(const std::wstring& text);
// At most 20 folders, normalised, none empty, no two with one key; returns the
// number dropped.
int NormaliseRuleInput(RuleInput& input);
// The folders to watch: the desktops first when switched on, then the list;
// folders that are no full path or too long to be a watched place are left out.
std::vector<std::wstring> BuildWatchList(const RuleInput& input, const std::vector<std::wstring>& desktopFolders);

}  // namespace korv

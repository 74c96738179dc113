// The cleaning that every imported snippet passes, the duplicate key of a
// snippet, and the merge of an imported list into an area's list. Pure; the
// lists belong to the caller.
#pragma once

#include "core/config/Snippet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

constexpr size_t kMaxSnippetTitleFromText = 60;

// Merge modes.
constexpr int kMergeSkipDuplicates = 0;
constexpr int kMergeReplaceExisting = 1;
constexpr int kMergeKeepBoth = 2;  // the imported one under a numbered title

struct MergeResult {
    int32_t added = 0;  // "new"
    int32_t replaced = 0;
    int32_t skipped = 0;
    int32_t retitled = 0;
    bool operator==(const MergeResult&) const = default;
};

// Every text line that the snippet text reader would take for the block
// separator ("---", also with blanks or tabs behind it) becomes "- - -".
std::wstring DefuseSeparatorLines(const std::wstring& text);
// Blanks, tabs, carriage returns and line feeds removed at both ends.
std::wstring TrimWhitespace(const std::wstring& text);
// "1", "true", "ja", "yes", "x", "wahr", whatever the case and surrounding blanks.
bool ParseBool(const std::wstring& text);
// A group and keywords as the snippet text's reader gives them back: the
// group on one line without blanks at its ends; the keywords normalised so
// that another pass changes nothing.
std::wstring StoredGroup(std::wstring group);
std::wstring StoredKeywords(const std::wstring& keywords);

// Cleans the snippet in place; false when it has neither title nor text.
// Favorite and protected flags stay as they are.
bool NormalizeSnippet(Snippet& snippet);
// Appends the snippet when it passes NormalizeSnippet and the list holds
// fewer than kMaxSnippets; whether it was appended.
bool AppendImportedSnippet(std::vector<Snippet>& list, Snippet snippet);

// Group and title, lower-cased, with a line feed between them.
std::wstring SnippetKey(const Snippet& snippet);
// Imported snippets whose key an existing one has; not compared with each other.
int CountDuplicateSnippets(const std::vector<Snippet>& existing, const std::vector<Snippet>& imported);
// Whether another snippet of the list (not the one at `skip`, -1 for none)
// has the shortcut, whatever its case; never for an empty shortcut.
bool ShortcutUsedElsewhere(const std::vector<Snippet>& list, const std::wstring& shortcut, int skip);
// Each imported snippet in turn against the list as it stands then, so that
// an imported snippet may collide with one added just before.
MergeResult MergeImportedSnippets(std::vector<Snippet>& list, const std::vector<Snippet>& imported, int mode);

}  // namespace korv

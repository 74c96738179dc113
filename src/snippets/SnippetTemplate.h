// Snippet texts as templates: placeholders in braces filled from the system
// ("{datum:+7d:TT.MM.JJJJ}", "{user}", "{zwischenablage}"), the caret mark
// "{cursor}", and input placeholders ("{?Name=Vorgabe}", "{?Anrede|Herr|Frau}",
// "{??Notiz}") that the variables dialog asks for. "\{" and "{{" are a literal
// brace; anything malformed stays as written.
#pragma once

#include "snippets/SnippetVarContext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace korv {

struct SnippetVariable {
    std::wstring name;  // as written, blanks trimmed
    std::wstring defaultValue;
    std::vector<std::wstring> choices;  // a drop-down list when not empty
    bool multiLine = false;
};

struct SnippetExpansion {
    std::wstring text;
    int32_t caret = -1;  // where the first "{cursor}" stood, in UTF-16 units
};

// The input placeholders in order of first appearance, one per name.
std::vector<SnippetVariable> ListSnippetVariables(const std::wstring& text);
SnippetExpansion ExpandSnippetTemplate(const std::wstring& text, const SnippetVarContext& context);
// `inner` is the text between the braces.
bool ParseInputVariable(const std::wstring& inner, SnippetVariable& variable);
// The one key of a variable's name: in the dialog's answers and in lookups.
std::wstring SnippetVariableKey(const std::wstring& name);

// Everything an expansion computes once: today and the time of day.
struct SnippetToday {
    int64_t day = 0;  // days since 1970-01-01
    int64_t msOfDay = 0;
};
SnippetToday SnippetTodayOf(int64_t now);

// The text of one placeholder; `caret` and `expandedLength` serve "{cursor}".
std::wstring ResolveSnippetVariable(const std::wstring& inner, const std::wstring& whole,
                                    const SnippetVarContext& context, const SnippetToday& today, size_t expandedLength,
                                    int32_t& caret);
// Tokens JJJJ, JJ, MMMM, MM, TT, WWWW (case-sensitive).
std::wstring FormatSnippetDate(int64_t day, const std::wstring& pattern, bool english);
// Tokens HH, mm, ss.
std::wstring FormatSnippetTime(int64_t msOfDay, const std::wstring& pattern);

}  // namespace korv

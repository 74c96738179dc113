// What a snippet template is expanded against: the moment, the language, the
// clipboard text, the names of user and computer, whether the snippet is HTML,
// and the answers given in the variables dialog.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace korv {

struct SnippetVarContext {
    int64_t now = 0;  // local wall-clock time, ms since 1970-01-01 00:00
    bool english = false;
    std::wstring clipboardText;
    std::wstring userName;
    std::wstring computerName;
    bool html = false;
    // SnippetVariableKey of a name to the text entered (line feeds only).
    std::map<std::wstring, std::wstring> askedValues;
};

// The current moment in the local zone, the UI language, the user and computer
// names (empty when the system cannot tell); nothing asked, no clipboard text.
SnippetVarContext MakeSnippetVarContext();

}  // namespace korv

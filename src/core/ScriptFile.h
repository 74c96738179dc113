// Script files (".korvscript"): a short header naming the language, an icon
// and a start folder, a separator line "---", then the script's source.
#pragma once

#include <string>

namespace korv {

struct ScriptFile {
    std::wstring language;  // the id of a row of the language table
    std::wstring icon;      // an ".ico" file shown as the item's icon; empty for the default
    std::wstring dir;       // start folder; empty or missing means the user's profile folder
    std::wstring body;      // lines separated by LF
};

// The text as written to disk: header values with CR and LF turned into
// blanks, so that a value never breaks the header; the body without CRs.
std::wstring ComposeScriptText(const ScriptFile& script);
// Reads the header up to the first line that is exactly "---"; a file
// without one is all header with an empty body.
ScriptFile ParseScriptText(const std::wstring& text);

// False when the file cannot be read; the record is then left as it was.
bool ReadScriptFile(const std::wstring& path, ScriptFile& script);
bool WriteScriptFile(const std::wstring& path, const ScriptFile& script);

}  // namespace korv

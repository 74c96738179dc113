// The fixed table of script languages and what tells whether a language can
// run on this machine: its interpreter along the program search path (never
// in the current folder) or at a fixed path, and for the dotnet row its SDK.
#pragma once

#include <string>
#include <vector>

namespace korv {

enum class ScriptEncoding : int {
    Utf8 = 0,
    Utf8Bom = 1,
    Utf16LeBom = 2,
    OemCodePage = 3,
};

struct ScriptLanguage {
    std::wstring id;                         // stored in script files, matched exactly
    std::wstring displayName;                // shown in the script page's list
    std::wstring extension;                  // of the temporary file, without the dot
    std::vector<std::wstring> interpreters;  // in order of preference; none for batch
    std::wstring arguments;                  // between the interpreter and the file name; may be empty
    ScriptEncoding encoding = ScriptEncoding::Utf8;
    std::wstring sample;
};

// The 19 rows in the order of the script page's list; built once.
const std::vector<ScriptLanguage>& ScriptLanguages();
// The row whose id equals the text exactly; null when none.
const ScriptLanguage* FindScriptLanguage(const std::wstring& id);

// Where bare interpreter names are looked up: the system and Windows
// folders, then the absolute entries of PATH. Neither the current folder nor
// a relative PATH entry that would lead there is on it, nor the program's own
// folder, which may be any folder the user copied it to (Downloads, say).
std::wstring InterpreterSearchPath(const std::wstring& systemFolder, const std::wstring& windowsFolder,
                                   const std::wstring& pathVariable);
// The full path of the first candidate found; empty when none is.
std::wstring FindInterpreter(const ScriptLanguage& language);
// The highest SDK major version in the folder "sdk" beside the program; 0 when none.
int DotnetSdkMajor(const std::wstring& dotnetPath);
bool IsLanguageAvailable(const ScriptLanguage& language);

}  // namespace korv

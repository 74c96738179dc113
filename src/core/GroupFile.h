// Reading group files (".korvgroup": one member per line) and the names of
// group and script files. Every call reads the file anew.
#pragma once

#include <string>
#include <vector>

namespace korv {

// The non-empty lines of a UTF-8 file, trailing CR and blanks removed; empty when unreadable.
std::vector<std::wstring> ReadTextLines(const std::wstring& path);
// The member lines of a group file in file order (placement lines left out).
std::vector<std::wstring> ReadGroupItems(const std::wstring& path);
bool IsGroupFile(const std::wstring& path);
// The file name without ".korvgroup".
std::wstring GroupDisplayName(const std::wstring& path);
bool IsWebUrl(const std::wstring& text);
// The address without scheme, leading "www." and trailing slashes.
std::wstring UrlDisplayText(const std::wstring& url);

bool IsScriptFile(const std::wstring& path);
// The file name without ".korvscript".
std::wstring ScriptDisplayName(const std::wstring& path);

}  // namespace korv

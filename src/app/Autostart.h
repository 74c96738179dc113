// The autostart value: HKEY_CURRENT_USER "...\Run", value "Korvala", the
// program's full path in double quotation marks.
#pragma once

#include "fw/Win32.h"

#include <string>

namespace korv {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kAutostartValueName[] = L"Korvala";

// True when the value now says what `on` asks for.
bool SetAutostart(bool on);

// The same for any key and value name: on writes the quoted program path,
// off deletes the value (a value that is not there counts as deleted).
bool SetAutostartValue(HKEY root, const std::wstring& subKey, const std::wstring& valueName, bool on,
                       const std::wstring& programPath);

}  // namespace korv

// File, path and text helpers. Text is UTF-16 in memory and UTF-8 without a
// byte-order mark on disk. None of them throws or logs; each reports by result.
#pragma once

#include "fw/Win32.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korv {

struct ListedFile {
    std::wstring path;  // folder + "\" + name
    std::wstring name;
    uint64_t created = 0;
    uint64_t modified = 0;
};

// Writes path + ".tmp", flushes it and moves it over the target; on any failure
// the old target stays and the temporary file is gone.
bool WriteFileAtomic(const std::wstring& path, const std::wstring& text);
bool ReadUtf8File(const std::wstring& path, std::wstring& out);
bool AppendUtf8Line(const std::wstring& path, const std::wstring& text);
bool EnsureDirectory(const std::wstring& folder);
bool ListFiles(const std::wstring& folder, std::vector<ListedFile>& out);
bool PathExists(const std::wstring& path);
// True only when the system says the path is not there; a path whose
// attributes cannot be read (access denied, share not reachable) may still be.
bool IsKnownMissing(const std::wstring& path);
std::wstring FileNameOf(const std::wstring& path);
std::wstring ParentDirOf(const std::wstring& path);
std::wstring Utf8ToWide(const std::string& bytes);
std::string WideToUtf8(const std::wstring& text);
std::wstring ToLower(std::wstring text);
// The whole value of an environment variable, however long; none when unset.
std::optional<std::wstring> ReadEnvironmentVariable(const wchar_t* name);
// The text without leading and trailing characters from the set.
std::wstring TrimChars(const std::wstring& text, std::wstring_view chars);
uint64_t FileTimeToInt64(const FILETIME& ft);
uint64_t NowFileTime();
bool DiffersByMoreThan2s(uint64_t a, uint64_t b);

}  // namespace korv

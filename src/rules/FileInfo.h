// What the rules know of a file or folder, and the screenshot test.
#pragma once

#include <cstdint>
#include <string>

namespace korv {

struct FileInfo {
    std::wstring path;
    std::wstring name;    // after the last "\" or "/"; the whole path without one
    std::wstring ext;     // lower-case, without the dot; empty for folders
    std::wstring folder;  // before the last "\" or "/"
    bool isDir = false;
    uint64_t size = 0;    // bytes; 0 for folders
    int64_t created = 0;  // seconds since 1970 UTC; 0 unknown
    int64_t modified = 0;

    bool IsScreenshot() const;
};

FileInfo MakeFileInfo(const std::wstring& path, uint64_t size, int64_t created, int64_t modified, bool isDir);
// 0 when the file does not look like a screenshot, else the test that fired
// (1 to 4).
int DetectScreenshot(const FileInfo& file);

}  // namespace korv

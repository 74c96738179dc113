// A fresh folder under the system temporary folder, removed with everything in
// it when the object goes out of scope. Tests never touch the real profile.
#pragma once

#include <cstdint>
#include <string>

namespace korvtest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::wstring& Path() const { return m_path; }
    // Path() + "\" + name
    std::wstring operator/(const std::wstring& name) const { return m_path + L"\\" + name; }

private:
    std::wstring m_path;
};

// Removes the folder with everything in it, read-only files too.
void RemoveTree(const std::wstring& path);
// Writes raw bytes (no conversion) to a file, creating or truncating it.
bool WriteBytes(const std::wstring& path, const std::string& bytes);
// Reads a file's raw bytes; empty when it cannot be read.
std::string ReadBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
// Creates or truncates a file and extends it to the size without writing its
// bytes (a sparse file where the file system allows).
bool MakeFileOfSize(const std::wstring& path, int64_t size);

}  // namespace korvtest

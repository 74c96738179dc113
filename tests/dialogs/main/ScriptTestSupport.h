// Fixtures of the script tests: fake interpreters on a search path of their
// own, and a current folder set for one test.
#pragma once

#include "fw/Win32.h"
#include "support/EnvScope.h"
#include "support/TempDir.h"

#include <string>
#include <vector>

namespace scripttest {

// An empty file: the search only asks whether the name is there.
inline bool MakeFakeProgram(const std::wstring& path) { return korvtest::WriteBytes(path, "MZ"); }

// PATH names only the given folders, so that nothing of the machine's is found there.
class SearchPathScope {
public:
    explicit SearchPathScope(const std::vector<std::wstring>& folders) : m_path(L"PATH", Joined(folders)) {}

private:
    static std::wstring Joined(const std::vector<std::wstring>& folders) {
        std::wstring joined;
        for (const std::wstring& f : folders)
            joined += (joined.empty() ? L"" : L";") + f;
        return joined;
    }
    korvtest::EnvScope m_path;
};

class CurrentFolderScope {
public:
    explicit CurrentFolderScope(const std::wstring& folder) {
        wchar_t old[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, old);
        m_old = old;
        SetCurrentDirectoryW(folder.c_str());
    }
    ~CurrentFolderScope() { SetCurrentDirectoryW(m_old.c_str()); }
    CurrentFolderScope(const CurrentFolderScope&) = delete;
    CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

private:
    std::wstring m_old;
};

}  // namespace scripttest

// The system tools are found and started by their full path in the system
// folder, never by a bare name a search could resolve elsewhere.
#include "widgets/sysinfo/SystemTools.h"

#include "fw/Win32.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, n);
}

TEST(SystemTools, LookedForAndStartedInTheSystemFolder) {
    const std::wstring folder = SystemFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(korv::SystemToolPath(L"taskmgr.exe"), folder + L"\\taskmgr.exe");
    // kernel32.dll is in every system folder; a made-up name in none.
    EXPECT_TRUE(korv::SystemToolExists(L"kernel32.dll"));
    EXPECT_FALSE(korv::SystemToolExists(L"korv-no-such-tool.exe"));
    std::vector<std::wstring> started;
    {
        korv::SystemToolSeam seam([&](const std::wstring& path) { started.push_back(path); });
        korv::OpenSystemTool(L"resmon.exe");
    }
    EXPECT_EQ(started, (std::vector<std::wstring>{folder + L"\\resmon.exe"}));
}

}  // namespace

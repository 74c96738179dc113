#include "Bench.h"

#include "fw/Win32.h"

#include <cstdio>
#include <cwchar>

namespace korvbench {
std::vector<BenchEntry>& Registry() {
    static std::vector<BenchEntry> entries;
    return entries;
}

std::wstring MakeBenchFolder(const std::wstring& name) {
    wchar_t base[MAX_PATH + 1];
    if (GetTempPathW(MAX_PATH + 1, base) == 0) return {};
    const std::wstring dir = std::wstring(base) + L"korvbench-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
    if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return {};
    return dir;
}
}  // namespace korvbench

int wmain(int argc, wchar_t** argv) {
    for (const auto& e : korvbench::Registry()) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i) wanted = wanted || std::wcscmp(argv[i], e.name) == 0;
        if (!wanted) continue;
        std::printf("== %ls\n", e.name);
        std::fflush(stdout);
        e.fn();
    }
    return 0;
}

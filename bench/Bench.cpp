#include "Bench.h"

#include "fw/Win32.h"

#include <cstdio>
#include <cwchar>

namespace korvbench {
std::vector<BenchEntry>& Registry() {
    static std::vector<BenchEntry> entries;
    return entries;
}

std::wstring TempFolder() {
    std::wstring buf(MAX_PATH + 1, L'\0');
    for (;;) {
        DWORD n = GetTempPathW(static_cast<DWORD>(buf.size()), buf.data());
        if (n == 0) return {};
        if (n < buf.size()) {
            buf.resize(n);
            return buf;
        }
        buf.resize(n);
    }
}

std::wstring MakeBenchFolder(const std::wstring& name) {
    const std::wstring base = TempFolder();
    if (base.empty()) return {};
    const std::wstring dir = base + L"korvbench-" + name + L"-" + std::to_wstring(GetCurrentProcessId());
    if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return {};
    return dir;
}
}  // namespace korvbench

int wmain(int argc, wchar_t** argv) {
    for (const auto& e : korvbench::Registry()) {
        bool wanted = argc < 2 && !e.onlyByName;
        for (int i = 1; i < argc; ++i)
            wanted = wanted || std::wcscmp(argv[i], e.name) == 0;
        if (!wanted) continue;
        std::printf("== %ls\n", e.name);
        std::fflush(stdout);
        e.fn();
    }
    return 0;
}

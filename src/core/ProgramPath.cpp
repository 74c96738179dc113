#include "core/ProgramPath.h"

namespace korv {

namespace {

// The longest path the system can hand out.
constexpr DWORD kMaxPath = 32768;

}  // namespace

std::wstring ModuleFilePath(HMODULE module) {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        // A full buffer means the path was cut: ask again with more room.
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        if (path.size() >= kMaxPath) return {};
        path.resize(path.size() * 2 > kMaxPath ? kMaxPath : path.size() * 2);
    }
}

}  // namespace korv

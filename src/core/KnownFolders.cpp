/*
 * Resolves known folders through the installed resolver, or through the shell when none is set,
 * and tests a path's parent against both desktop folders. IsOnDesktop asks KnownFolderPath, so an
 * installed resolver decides its answer too.
 */
#include "core/KnownFolders.h"

#include "core/FileUtil.h"

namespace korv {

namespace {

std::wstring ShellKnownFolderPath(const KNOWNFOLDERID& id) {
    PWSTR raw = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &raw)) && raw) path = raw;
    // Runs after a failed call as well; CoTaskMemFree accepts null.
    CoTaskMemFree(raw);
    return path;
}

}  // namespace

std::wstring KnownFolderPath(const KNOWNFOLDERID& id) {
    const KnownFolderResolver& resolver = KnownFolderSeam::Current();
    return resolver ? resolver(id) : ShellKnownFolderPath(id);
}

bool IsOnDesktop(const std::wstring& path) {
    const size_t slash = path.rfind(L'\\');
    if (path.empty() || slash == std::wstring::npos) return false;
    const std::wstring parent = ToLower(path.substr(0, slash));
    for (const KNOWNFOLDERID* id : {&FOLDERID_Desktop, &FOLDERID_PublicDesktop}) {
        const std::wstring desktop = KnownFolderPath(*id);
        // An unresolved desktop is skipped because a path such as "\x" has an empty parent, which
        // would match it.
        if (!desktop.empty() && parent == ToLower(desktop)) return true;
    }
    return false;
}

}  // namespace korv

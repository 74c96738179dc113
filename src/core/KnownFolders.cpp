#include "core/KnownFolders.h"

namespace korv {

namespace {

std::wstring ShellKnownFolderPath(const KNOWNFOLDERID& id) {
    PWSTR raw = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &raw)) && raw) path = raw;
    CoTaskMemFree(raw);
    return path;
}

}  // namespace

std::wstring KnownFolderPath(const KNOWNFOLDERID& id) {
    const KnownFolderResolver& resolver = KnownFolderSeam::Current();
    return resolver ? resolver(id) : ShellKnownFolderPath(id);
}

}  // namespace korv

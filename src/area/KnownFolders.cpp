/*
 * Resolves known folder paths through a replaceable resolver, falling back to the shell when none
 * is set. Each seam restores the resolver it replaced, so nested seams must end in reverse order.
 */
#include "area/KnownFolders.h"

namespace korv {

namespace {

KnownFolderResolver& CurrentResolver() {
    static KnownFolderResolver resolver;
    return resolver;
}

std::wstring ShellKnownFolderPath(const KNOWNFOLDERID& id) {
    PWSTR raw = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &raw)) && raw) path = raw;
    // The buffer is released after a failure too; null is allowed here.
    CoTaskMemFree(raw);
    return path;
}

}  // namespace

std::wstring KnownFolderPath(const KNOWNFOLDERID& id) {
    const KnownFolderResolver& resolver = CurrentResolver();
    return resolver ? resolver(id) : ShellKnownFolderPath(id);
}

KnownFolderSeam::KnownFolderSeam(KnownFolderResolver resolver)
    : m_previous(std::exchange(CurrentResolver(), std::move(resolver))) {}

KnownFolderSeam::~KnownFolderSeam() { CurrentResolver() = std::move(m_previous); }

}  // namespace korv

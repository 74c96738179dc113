/*
 * Builds and splits mirror paths as text. JoinMirrorPath puts a relative path under a root and
 * RelativePathUnder takes it off again, comparing the root part without regard to case or slash
 * direction. LongPathForm works on the finished path, because its length decides whether the
 * prefix is added.
 */
#include "mirror/engine/MirrorPath.h"

#include "core/FileUtil.h"
#include "core/PortablePath.h"

namespace korv {

namespace {

constexpr size_t kLongPathFrom = 240;

std::wstring SlashesLowered(std::wstring s) {
    for (wchar_t& c : s)
        if (c == L'/') c = L'\\';
    return ToLower(std::move(s));
}

}  // namespace

std::wstring LongPathForm(const std::wstring& path) {
    if (path.size() < kLongPathFrom || path.rfind(L"\\\\?\\", 0) == 0) return path;
    std::wstring out;
    if (path.rfind(L"\\\\", 0) == 0) {
        // The two leading backslashes are dropped before the prefix goes on: "\\nas\data" at the
        // front becomes "\\?\UNC\nas\data".
        out = L"\\\\?\\UNC\\" + path.substr(2);
    } else if (path.size() > 2 && path[1] == L':') {
        out = L"\\\\?\\" + path;
    } else {
        return path;
    }
    // Behind the prefix the system no longer reads '/' as a separator.
    for (wchar_t& c : out)
        if (c == L'/') c = L'\\';
    return out;
}

std::wstring ParentPath(const std::wstring& path) {
    const size_t at = path.rfind(L'\\');
    if (at == std::wstring::npos) return {};
    // Keeps the separator, because "X:" alone means the current folder of that drive, not its
    // root.
    if (at == 2 && path[1] == L':') return path.size() == 3 ? std::wstring() : path.substr(0, 3);
    return path.substr(0, at);
}

std::wstring JoinMirrorPath(const std::wstring& root, const std::wstring& relPath) {
    if (relPath.empty()) return root;
    if (root.empty()) return relPath;
    if (root.back() == L'\\') return root + relPath;
    return root + L'\\' + relPath;
}

std::wstring RelativePathUnder(const std::wstring& root, const std::wstring& path) {
    const bool rootEndsInSep = !root.empty() && root.back() == L'\\';
    // Length of the root plus one separator, unless the root ends in its own: for "D:\a" and
    // "D:\a\b\c" it is 5, which leaves "b\c".
    const size_t prefix = root.size() + (rootEndsInSep ? 0 : 1);
    if (prefix >= path.size() || !IsSameOrInside(root, path)) return {};
    // IsSameOrInside also resolves "." and ".." segments: the relative part is
    // only taken when the path spells out the root itself.
    if (SlashesLowered(path.substr(0, root.size())) != SlashesLowered(root)) return {};
    if (!rootEndsInSep && path[root.size()] != L'\\' && path[root.size()] != L'/') return {};
    size_t from = prefix;
    while (from < path.size() && (path[from] == L'\\' || path[from] == L'/'))
        ++from;
    return path.substr(from);
}

}  // namespace korv

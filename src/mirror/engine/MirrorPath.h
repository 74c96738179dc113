// Mirror paths as text: the long-path form every file call takes, parents,
// and paths relative to a pair root.
#pragma once

#include <string>

namespace korv {

// Paths of 240 characters or more gain "\\?\" ("\\?\UNC\" for network paths)
// so that they reach the disk; shorter ones and prefixed ones stay as given.
std::wstring LongPathForm(const std::wstring& path);
// The text before the last '\'; "X:\" for "X:\a"; empty for "X:\" and for a
// path without '\'.
std::wstring ParentPath(const std::wstring& path);
// root + '\' + relative path, without doubling a root's trailing '\'.
std::wstring JoinMirrorPath(const std::wstring& root, const std::wstring& relPath);
// The path below the root without leading separators; empty for the root
// itself and for paths that do not start with the root.
std::wstring RelativePathUnder(const std::wstring& root, const std::wstring& path);

}  // namespace korv

// Folders on the disk: creating them, clearing attributes that block changes,
// and whether the two roots of a pair can be worked on.
#pragma once

#include <string>

namespace korv {

// Creates the folder and its missing parents. True when it exists as a folder
// afterwards; false for an empty path or a file in the way (last error 267),
// else with the system's last error.
bool EnsureMirrorFolder(const std::wstring& path);
// Takes the read-only and system attributes off an existing entry; errors are
// ignored.
void ClearReadOnlySystem(const std::wstring& path);
// A full path (drive or network) that exists as a folder.
bool FolderReachable(const std::wstring& path);
// The source must be a reachable folder, and so must the target, which is
// created first when it is missing and creation is allowed. On failure
// *side (when given) names the root at fault: "src" or "dst". A root that is
// no full path (a label whose drive is absent, a variable left unexpanded) is
// never reached and never created: it would resolve against the current folder.
bool FoldersReachable(const std::wstring& source, const std::wstring& target, bool mayCreateTarget,
                      std::wstring* side = nullptr);

}  // namespace korv

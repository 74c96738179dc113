// The versions folder of a mirror root, with one dated snapshot folder per
// pass, and the names of conflict copies. "_Versionen" and "Konflikt" are
// the same German words in both UI languages.
#pragma once

#include "mirror/engine/MirrorControl.h"
#include "mirror/engine/MirrorRunStats.h"
#include "mirror/model/MirrorOptions.h"

#include <cstdint>
#include <string>

namespace korv {

// The local time now as a snapshot name: "2024-06-10_143005".
std::wstring VersionStampNow();
// Moves root\relPath to root\_Versionen\<stamp>\relPath (".2" ... ".999"
// appended when taken), creating the folders on the way. The stamp is taken
// once per pass and kept in stats.versionStamp. False with the Win32 code in
// *error.
bool MoveToVersionsFolder(const std::wstring& root, const std::wstring& relPath, MirrorRunStats& stats,
                          uint32_t* error = nullptr);
// Deletes the snapshots beyond keepCount (newest kept) and those older than
// keepDays; other entries of the versions folder are never touched. Returns
// the number deleted; a stop ends the pruning.
int PruneVersionsFolder(const std::wstring& root, const MirrorOptions& options, MirrorControl* control);
// A free name beside the file for a copy of another version of it:
// "report (Konflikt 2024-06-10).docx", then "... 2).docx" up to 99, then
// "report (Konflikt).docx" unchecked.
std::wstring MakeConflictCopyName(const std::wstring& root, const std::wstring& relPath);

}  // namespace korv

// Removing entries from a mirror root: for good, or into the Recycle Bin;
// and sizing a folder's deletion.
#pragma once

#include "mirror/engine/MirrorControl.h"

#include <cstdint>
#include <string>

namespace korv {

// The entry and, for a folder, everything below it. A reparse point goes as a
// link: what it points to stays. Children that cannot be deleted keep their
// folder; the others still go. True when the entry is gone (also when it was
// not there); else the Win32 code of the last failure in *error. Stops at
// once, with false, when a stop is requested.
bool DeleteTreePermanently(const std::wstring& path, MirrorControl* control, uint32_t* error = nullptr);
// Into the Recycle Bin, without a question and never for good instead: only
// entries on a fixed drive with a letter (else 50) and of fewer than 260
// characters (else 206); an entry the shell would not recycle stays (the
// shell's code), and so does a cancelled one (1223). The plain path goes to
// the shell.
bool DeleteToRecycleBin(const std::wstring& path, uint32_t* error = nullptr);
// The entries (files and folders) below a folder, not below reparse points,
// counted up to `limit`; 0 for a limit of 0 and for a folder that cannot be
// listed.
uint64_t CountFilesBelow(const std::wstring& folder, uint64_t limit);

}  // namespace korv
